/*
 * Forwards each query to the DatabaseService given at construction and hands back its result as it
 * came; nothing is cached, converted or caught here, so an exception from a query reaches whoever
 * awaits the task.
 */
#include "data/source/quran_local_data_source.h"

QCoro::Task<std::vector<SourehPtr>> QuranLocalDataSource::getSourehList()
{
    co_return co_await m_databaseService.sourehList();
}

QCoro::Task<SourehPtr> QuranLocalDataSource::getSourehById(std::int64_t id)
{
    co_return co_await m_databaseService.getSourehById(id);
}

QCoro::Task<std::vector<SourehItemPtr>> QuranLocalDataSource::getSourehItems(SourehPtr soureh)
{
    // soureh was taken by value and lives in this coroutine's own frame, so it can be given away;
    // it must not be read after the move.
    co_return co_await m_databaseService.getSourehItem(std::move(soureh));
}

QCoro::Task<std::vector<SourehItemPtr>> QuranLocalDataSource::getAyeAll()
{
    co_return co_await m_databaseService.getAyeAll();
}

QCoro::Task<std::vector<AyahLengths>> QuranLocalDataSource::getAyahLengths(std::int64_t juz)
{
    co_return co_await m_databaseService.ayahLengths(juz);
}

// Not a coroutine: GCC 12 destroys an owning temporary of a co_await expression (the rank
// passed on) twice.
QCoro::Task<std::vector<SourehItemPtr>> QuranLocalDataSource::findAyahs(AyeField field,
                                                                        AyeRank rank)
{
    // The service's own task goes straight to the caller, so no coroutine frame of this class
    // exists while the search runs.
    return m_databaseService.findAyahs(field, std::move(rank));
}

QCoro::Task<std::map<std::int64_t, SourehPtr>> QuranLocalDataSource::getJuzData(std::int64_t juz)
{
    co_return co_await m_databaseService.getJuzData(juz);
}

QCoro::Task<std::map<std::int64_t, SourehPtr>> QuranLocalDataSource::getPageData(std::int64_t page)
{
    co_return co_await m_databaseService.getPageData(page);
}
