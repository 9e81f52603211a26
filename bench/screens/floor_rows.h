#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QStringList>

struct sqlite3;

// The floor's rows: ayah texts (or surah names) read straight from the shipped database with
// SQLite when asked, two strings a row. Opened once up front, as the program's connection is
// already open when a screen asks for its rows.
class FloorRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The loaded surah's name, as its reader's title names it.
    Q_PROPERTY(QString name READ name NOTIFY countChanged)
public:
    enum Role { ArabicLineRole = Qt::UserRole + 1, TranslationRole };

    explicit FloorRows(QObject *parent = nullptr);
    ~FloorRows() override;

    int count() const { return int(m_first.size()); }
    QString name() const { return m_name; }

    // The ayahs of one surah, each Arabic text followed by its number mark, with each
    // ayah's page and juz, and the surah's name.
    Q_INVOKABLE void loadSurah(int chapter);
    // A row's page and juz (the indicators of a reader at that row), and a number in the
    // program's digits.
    Q_INVOKABLE int pageAt(int row) const { return m_pages.value(row); }
    Q_INVOKABLE int juzAt(int row) const { return m_juzs.value(row); }
    Q_INVOKABLE QString digits(int number) const;
    // The names of the surahs containing `text` (all for an empty text); the second string
    // of each row is empty.
    Q_INVOKABLE void filterNames(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void reset(QStringList first, QStringList second);

    sqlite3 *m_db = nullptr;
    QStringList m_first;
    QStringList m_second;
    QList<int> m_pages;
    QList<int> m_juzs;
    QString m_name;
};
