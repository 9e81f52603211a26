#pragma once

#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/model/ayah_lengths.h"
#include "data/model/aye_rank.h"
#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <vector>

// What logic objects need of Quran data. Failures propagate unchanged as exceptions.
class IQuranRepository {
public:
    virtual ~IQuranRepository() = default;

    virtual QCoro::Task<std::vector<SourehPtr>> getSourehList() = 0;
    virtual QCoro::Task<SourehPtr> getSourehById(std::int64_t id) = 0;
    virtual QCoro::Task<std::vector<SourehItemPtr>> getSourehItems(SourehPtr soureh) = 0;
    virtual QCoro::Task<std::vector<SourehItemPtr>> getAyeAll() = 0;
    // The ayahs of the juz (0: of the whole Quran) with the lengths of their texts only.
    virtual QCoro::Task<std::vector<AyahLengths>> getAyahLengths(std::int64_t juz) = 0;
    // The ayahs `rank` keeps by their `field`, by rank and then in stored order. Every ayah is
    // read, but only those kept are built.
    virtual QCoro::Task<std::vector<SourehItemPtr>> findAyahs(AyeField field, AyeRank rank) = 0;
    virtual QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz) = 0;
    virtual QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page) = 0;

    // Recitation audio. The language follows the playback mode unless ignoreSoundMode.
    // The local path of the ayah's audio, downloaded first when it is missing; a download
    // that nobody's interest holds any more is aborted.
    virtual QCoro::Task<QString> getPlayingSource(bool isTranslation,
                                                  audio::ProgressCallback onReceiveProgress,
                                                  SourehPtr soureh, SourehItemPtr item,
                                                  bool ignoreSoundMode = false,
                                                  audio::InterestPtr interest = {}) = 0;
    // Downloads the address (one of the current sources' for the ayah the file name gives)
    // into that source's file.
    virtual QCoro::Task<DownloadResponse> downloadSound(bool ignoreSoundMode, bool isTranslation,
                                                        audio::ProgressCallback onReceiveProgress,
                                                        QString fileName, QString url) = 0;
    virtual QString getMp3FileName(const SourehPtr &soureh, const SourehItemPtr &item) = 0;
    virtual QString getDownloadURL(const SourehPtr &soureh, const SourehItemPtr &item,
                                   bool isTranslation, bool ignoreSoundMode = false) = 0;
    virtual QString getFileURL(const SourehPtr &soureh, const SourehItemPtr &item,
                               bool isTranslation, bool ignoreSoundMode = false) = 0;
    virtual bool fileExists(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                            bool ignoreSoundMode = false) = 0;
};
