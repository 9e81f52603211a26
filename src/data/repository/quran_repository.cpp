#include "data/repository/quran_repository.h"

QuranRepository::QuranRepository(std::unique_ptr<QuranLocalDataSource> local)
    : m_local(std::move(local))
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

QuranRepository &quranRepository()
{
    static QuranRepository repository(std::make_unique<QuranLocalDataSource>());
    return repository;
}
