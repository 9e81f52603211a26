#pragma once

#include "data/repository/i_quran_repository.h"
#include "data/source/quran_local_data_source.h"
#include "data/source/quran_remote_data_source.h"

#include <memory>

// The single way logic objects reach Quran data.
class QuranRepository : public IQuranRepository {
public:
    QuranRepository(std::unique_ptr<QuranLocalDataSource> local,
                    std::unique_ptr<QuranRemoteDataSource> remote);

    QCoro::Task<std::vector<SourehPtr>> getSourehList() override;
    QCoro::Task<SourehPtr> getSourehById(std::int64_t id) override;
    QCoro::Task<std::vector<SourehItemPtr>> getSourehItems(SourehPtr soureh) override;
    QCoro::Task<std::vector<SourehItemPtr>> getAyeAll() override;
    QCoro::Task<std::vector<AyahLengths>> getAyahLengths(std::int64_t juz) override;
    QCoro::Task<std::vector<SourehItemPtr>> findAyahs(AyeField field, AyeRank rank) override;
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz) override;
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page) override;

    QCoro::Task<QString> getPlayingSource(bool isTranslation,
                                          audio::ProgressCallback onReceiveProgress,
                                          SourehPtr soureh, SourehItemPtr item,
                                          bool ignoreSoundMode = false,
                                          audio::InterestPtr interest = {}) override;
    QCoro::Task<DownloadResponse> downloadSound(bool ignoreSoundMode, bool isTranslation,
                                                audio::ProgressCallback onReceiveProgress,
                                                QString fileName, QString url) override;
    QString getMp3FileName(const SourehPtr &soureh, const SourehItemPtr &item) override;
    QString getDownloadURL(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                           bool ignoreSoundMode = false) override;
    QString getFileURL(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                       bool ignoreSoundMode = false) override;
    bool fileExists(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                    bool ignoreSoundMode = false) override;

    // Starts reading a surah's ayahs for a reader about to open it: its opener knows the surah
    // before the reader's page is built, and rows that are ready by the page's first frame
    // spare a frame of "loading". The next getSourehItems for that surah takes the result
    // (once); any other call reads afresh.
    void prefetchSourehItems(SourehPtr soureh);

    QuranLocalDataSource &localDataSource() { return *m_local; }
    QuranRemoteDataSource &remoteDataSource() { return *m_remote; }

private:
    const std::unique_ptr<QuranLocalDataSource> m_local;
    const std::unique_ptr<QuranRemoteDataSource> m_remote;
    struct Prefetch;
    std::shared_ptr<Prefetch> m_prefetch;
};

// The process-wide repository, created at first use over the process-wide database.
QuranRepository &quranRepository();
