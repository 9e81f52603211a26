#pragma once

#include "bloc/bloc.h"
#include "common/exception.h"
#include "data/audio_files.h"
#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <variant>
#include <vector>

class IQuranRepository;

// Events of the reader. `request` numbers a playback request of one screen (in memory
// only); the answer to it echoes the number, so the screen can ignore answers to requests
// it has since replaced.
struct SourehTextStarted {
    SourehPtr soureh;
    bool operator==(const SourehTextStarted &) const = default;
};
struct SourehTextPreviousClick {
    SourehPtr soureh;
    bool operator==(const SourehTextPreviousClick &) const = default;
};
struct SourehTextNextClick {
    SourehPtr soureh;
    bool operator==(const SourehTextNextClick &) const = default;
};
struct OnJuzChanged {
    std::int64_t juz = 0;
    bool operator==(const OnJuzChanged &) const = default;
};
struct OnPageChanged {
    std::int64_t page = 0;
    bool operator==(const OnPageChanged &) const = default;
};
// With `prefetch`, the file is only fetched ahead of its turn: no state answers it, and a
// later prefetch or request that needs another file aborts it.
struct PlaySound {
    SourehPtr soureh;
    SourehItemPtr item;
    bool isTranslation = false;
    std::uint64_t request = 0;
    bool prefetch = false;
    bool operator==(const PlaySound &) const = default;
};
struct DownloadAllAudios {
    SourehPtr soureh;
    std::vector<SourehItemPtr> items;
    bool isTranslation = false;
    bool operator==(const DownloadAllAudios &) const = default;
};
using SourehTextEvent =
    std::variant<SourehTextStarted, SourehTextPreviousClick, SourehTextNextClick, OnJuzChanged,
                 OnPageChanged, PlaySound, DownloadAllAudios>;

struct SourehTextLoading {
    bool operator==(const SourehTextLoading &) const = default;
};
struct SourehTextSuccess {
    std::vector<SourehItemPtr> items;
    bool operator==(const SourehTextSuccess &) const = default;
};
struct SourehTextError {
    AppExceptionPtr exception;
    bool operator==(const SourehTextError &) const = default;
};
struct SourehTextChange {
    SourehPtr soureh;
    bool operator==(const SourehTextChange &) const = default;
};
struct SourehJuzChanged {
    SourehPtr soureh;
    std::int64_t ayeNumber = 0;
    bool operator==(const SourehJuzChanged &) const = default;
};
struct SourehPageChanged {
    SourehPtr soureh;
    std::int64_t ayeNumber = 0;
    bool operator==(const SourehPageChanged &) const = default;
};
// 0..100 while a file of known size downloads; -1: nothing to show.
struct DownloadingSound {
    std::int64_t percent = -1;
    bool operator==(const DownloadingSound &) const = default;
};
struct PlayDownloadedSound {
    QString path;
    std::uint64_t request = 0;
    bool operator==(const PlayDownloadedSound &) const = default;
};
// Which operation failed: a playback request (stops playback) or a download-all (clears
// its guard and leaves playback alone).
enum class SoundOperation { Play, DownloadAll };
struct SourehSoundError {
    AppExceptionPtr exception;
    SoundOperation operation = SoundOperation::Play;
    std::uint64_t request = 0; // the PlaySound's; 0 for a download-all
    bool operator==(const SourehSoundError &) const = default;
};
// A notice about a download-all; `finished` tells its completion from its start.
struct SourehSoundSuccessAlert {
    QString message;
    bool finished = false;
    bool operator==(const SourehSoundSuccessAlert &) const = default;
};
using SourehTextState =
    std::variant<SourehTextLoading, SourehTextSuccess, SourehTextError, SourehTextChange,
                 SourehJuzChanged, SourehPageChanged, DownloadingSound, PlayDownloadedSound,
                 SourehSoundError, SourehSoundSuccessAlert>;

// The reader's logic: the ayahs of a surah, the previous or next surah, where a juz or a
// page begins, the local file of an ayah's audio (downloaded when missing, with progress),
// and the download of a whole surah's audio. Every failure becomes one error state with a
// Persian message naming its cause. A closed logic object emits nothing more, and the
// downloads only it waited for are aborted; a download-all starts no further ayah. While a
// file plays, the next one is fetched ahead (PlaySound with `prefetch`).
class SourehTextBloc : public Bloc<SourehTextEvent, SourehTextState> {
public:
    explicit SourehTextBloc(IQuranRepository &repository);

    static inline const QString loadError = QStringLiteral("خطا در بارگیری متن سوره");
    static inline const QString juzError = QStringLiteral("خطا در تغییر جز");
    static inline const QString pageError = QStringLiteral("خطا در تغییر صفحه");
    static inline const QString playConnectionError = QStringLiteral("خطا در اتصال به اینترنت");
    static inline const QString downloadAllConnectionError =
        QStringLiteral("خطا در اتصال به سرور - لطفا اینترنت خود را بررسی نمایید");
    static inline const QString downloadError = QStringLiteral("خطا در دانلود صوت");
    static inline const QString unknownSoundError = QStringLiteral("خطای نامشخص در پخش");
    static inline const QString noSourceError = QStringLiteral("منبع صوتی برای پخش تنظیم نشده است");
    static inline const QString notFoundError =
        QStringLiteral("فایل صوتی این آیه روی سرور پیدا نشد");
    static inline const QString serverError = QStringLiteral("سرور صوت با خطا پاسخ داد");
    static inline const QString notAudioError = QStringLiteral("پاسخ سرور فایل صوتی نبود");
    static inline const QString storageError =
        QStringLiteral("فایل صوتی ذخیره نشد: دیسک پر است یا پوشه برنامه قابل نوشتن نیست");
    static inline const QString downloadAllStarted = QStringLiteral("درحال آماده سازی...");
    static inline const QString downloadAllFinished =
        QStringLiteral("تمام آیات باموفقیت دانلود شده اند");

    // received / total as a whole percentage, halves away from zero; -1 when the total is
    // not known (or 0).
    static std::int64_t percentOf(std::int64_t received, std::int64_t total);

    // The message of an audio failure; connectionMessage for the network's own failures.
    static QString soundMessage(std::exception_ptr error, const QString &connectionMessage);

protected:
    QCoro::Task<> onEvent(SourehTextEvent event, Emitter emit) override;
    void onClose() override;

private:
    QCoro::Task<> load(SourehPtr soureh, Emitter emit);
    QCoro::Task<> neighbour(SourehPtr soureh, int step, Emitter emit);
    QCoro::Task<> jump(bool page, std::int64_t number, Emitter emit);
    QCoro::Task<> play(PlaySound event, Emitter emit);
    QCoro::Task<> downloadAll(DownloadAllAudios event, Emitter emit);

    QCoro::Task<> prefetch(PlaySound event);

    IQuranRepository &m_repository;
    // What the latest request, the latest prefetch and the running download-all wait for.
    audio::InterestPtr m_playInterest;
    audio::InterestPtr m_prefetchInterest;
    audio::InterestPtr m_downloadAllInterest;
};
