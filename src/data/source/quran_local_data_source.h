/*
 * Declares a thin asynchronous layer over DatabaseService: its queries return QCoro tasks, whose
 * results are had by awaiting them.
 */
#pragma once

#include "data/source/i_quran_data_source.h"
#include "services/database_service.h"

// Surahs and ayahs from the Quran database.
class QuranLocalDataSource : public IQuranDataSource {
public:
    // The default argument is evaluated at each construction that omits it, so the shared service
    // is asked for then.
    explicit QuranLocalDataSource(DatabaseService &databaseService = DatabaseService::instance())
        : m_databaseService(databaseService)
    {
    }

    QCoro::Task<std::vector<SourehPtr>> getSourehList();
    QCoro::Task<SourehPtr> getSourehById(std::int64_t id);
    QCoro::Task<std::vector<SourehItemPtr>> getSourehItems(SourehPtr soureh);
    QCoro::Task<std::vector<SourehItemPtr>> getAyeAll();
    QCoro::Task<std::vector<AyahLengths>> getAyahLengths(std::int64_t juz);
    QCoro::Task<std::vector<SourehItemPtr>> findAyahs(AyeField field, AyeRank rank);
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz);
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page);

private:
    // Borrowed, not owned: the service must outlive this object and the queries started through
    // it.
    DatabaseService &m_databaseService;
};
