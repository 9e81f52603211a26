#include "data/repository/quran_repository.h"

#include <QRegularExpression>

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
    return m_local->getSourehItems(std::move(soureh));
}

QCoro::Task<std::vector<SourehItemPtr>> QuranRepository::getAyeAll()
{
    return m_local->getAyeAll();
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
    static const QRegularExpression name(QStringLiteral(R"(^([0-9]{3})([0-9]{3})\.mp3$)"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        throw DataError("not an ayah's audio file name: " + fileName.toStdString());
    Soureh soureh;
    soureh.id = match.captured(1).toLongLong();
    SourehItem item;
    item.verse = match.captured(2).toLongLong();
    for (const audio::AudioCandidate &candidate : audio::candidates(
             audio::currentSettings(), soureh, item, isTranslation, ignoreSoundMode)) {
        if (candidate.url == url)
            co_return co_await m_remote->downloadSound(url, candidate.path,
                                                       std::move(onReceiveProgress));
    }
    throw DataError("not an address of the current audio sources: " + url.toStdString());
}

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
