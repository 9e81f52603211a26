#pragma once

#include "data/repository/i_quran_repository.h"
#include "data/source/quran_local_data_source.h"

#include <memory>

// The single way logic objects reach Quran data.
class QuranRepository : public IQuranRepository {
public:
    explicit QuranRepository(std::unique_ptr<QuranLocalDataSource> local);

    QCoro::Task<std::vector<SourehPtr>> getSourehList() override;
    QCoro::Task<SourehPtr> getSourehById(std::int64_t id) override;
    QCoro::Task<std::vector<SourehItemPtr>> getSourehItems(SourehPtr soureh) override;
    QCoro::Task<std::vector<SourehItemPtr>> getAyeAll() override;
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz) override;
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page) override;

    QuranLocalDataSource &localDataSource() { return *m_local; }

private:
    const std::unique_ptr<QuranLocalDataSource> m_local;
};

// The process-wide repository, created at first use over the process-wide database.
QuranRepository &quranRepository();
