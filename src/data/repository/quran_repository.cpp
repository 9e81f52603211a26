/*
 * Passes reads of Quran text on to the local source, and audio requests to the audio functions
 * together with the settings current at the call. The one state that changes here is m_prefetch, a
 * single slot: prefetchSourehItems() fills it and starts a detached read, and getSourehItems()
 * empties it when the surah matches. The slot has no lock, so calls to those two belong on one
 * thread. downloadSound() accepts only names and addresses that it can trace back to the current
 * audio sources.
 */
#include "data/repository/quran_repository.h"

#include "common/async_result.h"
#include "common/detached.h"

#include <QRegularExpression>

#include <utility>

namespace {

// Carries the outcome of a read into `result`. Both parameters are taken by value, so they live in
// the coroutine's frame for as long as the detached read runs.
QCoro::Task<> fill(QCoro::Task<std::vector<SourehItemPtr>> task,
                   AsyncResult<std::vector<SourehItemPtr>> result)
{
    try {
        std::vector<SourehItemPtr> items = co_await std::move(task);
        result.setValue(std::move(items));
    } catch (...) {
        // A failed read must settle the result too, or a reader awaiting it would never resume.
        result.setError(std::current_exception());
    }
}

} // namespace

// A read started ahead, finished or still running, with the surah it belongs to.
struct QuranRepository::Prefetch {
    std::int64_t surahId;
    AsyncResult<std::vector<SourehItemPtr>> items;
};

QuranRepository::QuranRepository(std::unique_ptr<QuranLocalDataSource> local,
                                 std::unique_ptr<QuranRemoteDataSource> remote)
    : m_local(std::move(local)), m_remote(std::move(remote))
{
}

QCoro::Task<std::vector<SourehPtr>> QuranRepository::getSourehList()
{
    return m_local->getSourehList();
}

QCoro::Task<SourehPtr> QuranRepository::getSourehById(std::int64_t id)
{
    return m_local->getSourehById(id);
}

QCoro::Task<std::vector<SourehItemPtr>> QuranRepository::getSourehItems(SourehPtr soureh)
{
    // A call for another surah leaves the slot alone: with surah 2 read ahead, asking for surah 3
    // reads the database and surah 2 still waits.
    if (soureh && m_prefetch && m_prefetch->surahId == soureh->id) {
        // The slot is emptied before the wait, so a second call for the same surah during it reads
        // afresh and gets records of its own. The handle is copied out because the Prefetch may be
        // gone after this statement.
        const AsyncResult<std::vector<SourehItemPtr>> items =
            std::exchange(m_prefetch, nullptr)->items;
        co_return co_await items;
    }
    co_return co_await m_local->getSourehItems(std::move(soureh));
}

void QuranRepository::prefetchSourehItems(SourehPtr soureh)
{
    if (!soureh)
        return;
    AsyncResult<std::vector<SourehItemPtr>> items;
    // Replaces a result nobody took; its read still runs to the end. The slot is set before the
    // read starts, so a reader arriving meanwhile waits for this one. The id is taken here because
    // the next statement moves `soureh` away.
    m_prefetch = std::make_shared<Prefetch>(Prefetch{soureh->id, items});
    // fill() keeps every failure for the reader that takes the result.
    runDetached(fill(m_local->getSourehItems(std::move(soureh)), std::move(items)),
                "reading a surah ahead");
}

QCoro::Task<std::vector<SourehItemPtr>> QuranRepository::getAyeAll()
{
    return m_local->getAyeAll();
}

QCoro::Task<std::vector<AyahLengths>> QuranRepository::getAyahLengths(std::int64_t juz)
{
    return m_local->getAyahLengths(juz);
}

QCoro::Task<std::vector<SourehItemPtr>> QuranRepository::findAyahs(AyeField field, AyeRank rank)
{
    return m_local->findAyahs(field, std::move(rank));
}

QCoro::Task<std::map<std::int64_t, SourehPtr>> QuranRepository::getJuzData(std::int64_t juz)
{
    return m_local->getJuzData(juz);
}

QCoro::Task<std::map<std::int64_t, SourehPtr>> QuranRepository::getPageData(std::int64_t page)
{
    return m_local->getPageData(page);
}

// Settings are read at every call: the reader may change reciter or mode at any time.
QCoro::Task<QString> QuranRepository::getPlayingSource(bool isTranslation,
                                                       audio::ProgressCallback onReceiveProgress,
                                                       SourehPtr soureh, SourehItemPtr item,
                                                       bool ignoreSoundMode,
                                                       audio::InterestPtr interest)
{
    return audio::getPlayingSource(*m_remote, audio::currentSettings(), isTranslation,
                                   std::move(onReceiveProgress), std::move(soureh), std::move(item),
                                   ignoreSoundMode, std::move(interest));
}

QCoro::Task<DownloadResponse>
QuranRepository::downloadSound(bool ignoreSoundMode, bool isTranslation,
                               audio::ProgressCallback onReceiveProgress, QString fileName,
                               QString url)
{
    // Three digits of surah, then three of verse: "002255.mp3" gives surah 2, verse 255, while
    // "2255.mp3" throws.
    static const QRegularExpression name(QStringLiteral(R"(^([0-9]{3})([0-9]{3})\.mp3$)"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        throw DataError("not an ayah's audio file name: " + fileName.toStdString());
    // Only the surah's id and the ayah's verse are known from the name; the other fields keep
    // their defaults.
    Soureh soureh;
    soureh.id = match.captured(1).toLongLong();
    SourehItem item;
    item.verse = match.captured(2).toLongLong();
    for (const audio::AudioCandidate &candidate : audio::candidates(
             audio::currentSettings(), soureh, item, isTranslation, ignoreSoundMode)) {
        // The target path comes from the matching candidate, so the file always belongs to the
        // source of the address. An address obtained before a change of settings throws once it is
        // no longer among the candidates.
        if (candidate.url == url)
            co_return co_await m_remote->downloadSound(url, candidate.path,
                                                       std::move(onReceiveProgress));
    }
    throw DataError("not an address of the current audio sources: " + url.toStdString());
}

// Neither pointer may be null: both are dereferenced here and in the three methods below.
QString QuranRepository::getMp3FileName(const SourehPtr &soureh, const SourehItemPtr &item)
{
    return audio::getMp3FileName(*soureh, *item);
}

QString QuranRepository::getDownloadURL(const SourehPtr &soureh, const SourehItemPtr &item,
                                        bool isTranslation, bool ignoreSoundMode)
{
    return audio::getDownloadURL(audio::currentSettings(), *soureh, *item, isTranslation,
                                 ignoreSoundMode);
}

QString QuranRepository::getFileURL(const SourehPtr &soureh, const SourehItemPtr &item,
                                    bool isTranslation, bool ignoreSoundMode)
{
    return audio::getFileURL(audio::currentSettings(), *soureh, *item, isTranslation,
                             ignoreSoundMode);
}

bool QuranRepository::fileExists(const SourehPtr &soureh, const SourehItemPtr &item,
                                 bool isTranslation, bool ignoreSoundMode)
{
    return audio::fileExists(audio::currentSettings(), *soureh, *item, isTranslation,
                             ignoreSoundMode);
}

QuranRepository &quranRepository()
{
    static QuranRepository repository(std::make_unique<QuranLocalDataSource>(),
                                      std::make_unique<QuranRemoteDataSource>());
    return repository;
}
