#pragma once

#include "data/model/ayah_lengths.h"
#include "data/model/aye_rank.h"
#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include "common/async_result.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class SqliteConnection;
class SqliteWorker;

// Owns the Quran database: copies the shipped asset into the application-support folder on
// the first run, opens that copy read-only once, and answers the queries. All SQLite work
// runs on one worker thread; callers await on the GUI thread. Failures propagate as
// DataError subclasses; nothing is caught here.
class DatabaseService {
public:
    using Database = std::shared_ptr<SqliteConnection>;
    static constexpr const char *defaultAsset = ":/assets/database/quran.db";

    // The process-wide instance, over the shipped asset.
    static DatabaseService &instance();

    // Tests pass another asset path (a resource or a plain file).
    explicit DatabaseService(QString assetPath = QString::fromLatin1(defaultAsset));
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    // The open database, opening it first if needed. Callers that arrive while the first
    // opening is in progress share it; a failed opening is tried again by the next caller.
    QCoro::Task<Database> database();

    QCoro::Task<SourehPtr> getSourehById(std::int64_t id);
    QCoro::Task<std::vector<SourehPtr>> sourehList();
    QCoro::Task<std::vector<SourehItemPtr>> getAyeAll();
    // The ayahs `rank` keeps by their `field` (see IQuranRepository::findAyahs); `rank` runs
    // on the worker, which builds the kept ayahs only.
    QCoro::Task<std::vector<SourehItemPtr>> findAyahs(AyeField field, AyeRank rank);
    QCoro::Task<std::vector<SourehItemPtr>> getSourehItem(SourehPtr soureh);
    // The ayahs of the juz (0: of the whole Quran) in stored order, with the lengths of their
    // texts but not the texts.
    QCoro::Task<std::vector<AyahLengths>> ayahLengths(std::int64_t juz);
    // One entry: the verse of the juz's (page's) first ayah -> that ayah's surah.
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz);
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page);

    // Full path of the database file after making sure it exists; runs on the worker.
    AsyncResult<QString> _getDatabasePath();
    // A newly opened database; runs on the worker.
    AsyncResult<Database> _initDatabase();

    // How many connections this service has opened (at most one succeeds).
    int openingsStarted() const { return m_openingsStarted; }

private:
    QString ensureDatabaseFile() const;
    AsyncResult<Database> opening();
    QCoro::Task<> runOpening(AsyncResult<Database> result);
    QCoro::Task<std::vector<SourehItemPtr>> ayahsWhere(const char *filter, std::int64_t value);
    QCoro::Task<std::map<std::int64_t, SourehPtr>>
    firstAyahOf(const char *filter, std::int64_t value, const char *what);

    QString m_assetPath;
    std::unique_ptr<SqliteWorker> m_worker;
    Database m_database;
    std::optional<AsyncResult<Database>> m_opening;
    int m_openingsStarted = 0;
};
