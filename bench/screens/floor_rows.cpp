/*
 * Serves surah texts or surah names to QML as a flat two-string list read from SQLite. A load runs
 * its query to the end and gathers the rows in local lists. It then hands them to reset(), which
 * swaps them in between the model reset signals, so views never see a half-filled list. One
 * read-only connection, opened in the constructor, serves every query.
 */
#include "floor_rows.h"

#include "utils/arabic_number.h"
#include "utils/aye_text.h"

#include <sqlite3.h>

namespace {

QString text16(sqlite3_stmt *stmt, int column)
{
    // Fetch the text before its byte count: this call may convert the value to UTF-16, and the
    // count must describe the converted buffer. Ten bytes make five QChars. The QString copies
    // them, as SQLite's buffer lasts only until the next step or finalize.
    const auto *chars = static_cast<const QChar *>(sqlite3_column_text16(stmt, column));
    return QString(chars, sqlite3_column_bytes16(stmt, column) / int(sizeof(QChar)));
}

} // namespace

FloorRows::FloorRows(QObject *parent) : QAbstractListModel(parent)
{
    sqlite3_open_v2(NORAVEL_QURAN_DB, &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The program's connection maps the file too.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
}

FloorRows::~FloorRows()
{
    // Closing succeeds only with no statement left open, so each query finalizes its own.
    sqlite3_close(m_db);
}

void FloorRows::loadSurah(int chapter)
{
    QStringList arabic, translation;
    QList<int> pages, juzs;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(
        m_db, "SELECT Arabic, verse, tr, page, juz FROM Quran WHERE chapter = ? ORDER BY ID", -1,
        &stmt, nullptr);
    // Parameters count from 1, result columns from 0.
    sqlite3_bind_int(stmt, 1, chapter);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        arabic << text16(stmt, 0) + ayetext::numberMark(sqlite3_column_int64(stmt, 1));
        translation << text16(stmt, 2);
        pages << sqlite3_column_int(stmt, 3);
        juzs << sqlite3_column_int(stmt, 4);
    }
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(m_db, "SELECT Name FROM ChapterProperty WHERE Id = ?", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, chapter);
    m_name = sqlite3_step(stmt) == SQLITE_ROW ? text16(stmt, 0) : QString();
    sqlite3_finalize(stmt);
    // Set before reset(), whose signals make QML read the name, pages and juzs again.
    m_pages = std::move(pages);
    m_juzs = std::move(juzs);
    reset(std::move(arabic), std::move(translation));
}

QString FloorRows::digits(int number) const
{
    return ArabicNumber::arabicNumber(number);
}

void FloorRows::filterNames(const QString &text)
{
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT Name FROM ChapterProperty ORDER BY Id", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QString name = text16(stmt, 0);
        if (name.contains(text))
            names << std::move(name);
    }
    sqlite3_finalize(stmt);
    QStringList empty;
    // data() indexes both lists by the same row, so they need equal lengths.
    for (qsizetype i = 0; i < names.size(); ++i)
        empty << QString();
    reset(std::move(names), std::move(empty));
}

void FloorRows::reset(QStringList first, QStringList second)
{
    beginResetModel();
    m_first = std::move(first);
    m_second = std::move(second);
    endResetModel();
    // Also announces the name, so it is emitted even when the count stays the same.
    Q_EMIT countChanged();
}

int FloorRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FloorRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case ArabicLineRole:
        return m_first.at(index.row());
    case TranslationRole:
        return m_second.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> FloorRows::roleNames() const
{
    return {{ArabicLineRole, "arabicLine"}, {TranslationRole, "translation"}};
}
