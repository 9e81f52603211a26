#pragma once

#include "data/model/soureh_item.h"
#include "ui/models/record_refs.h"

#include <QAbstractListModel>
#include <QQmlEngine>

#include <vector>

// Every list of ayahs on screen (reader, search results, bookmarks, recents) is one of these.
// Rows hold the ayah records as given; the texts the rows draw are derived here so delegates
// only bind. One row may be marked as playing; moving the mark repaints two rows only.
class AyeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int playingRow READ playingRow WRITE setPlayingRow NOTIFY playingRowChanged)
public:
    enum Role {
        ArabicRole = Qt::UserRole + 1, // the Arabic text
        ArabicLineRole,                // the Arabic text followed by "(N)"
        TranslationRole,
        TaligheRole,
        VerseRole,
        ChapterRole,
        PageRole,
        JuzRole,
        TimeRole,    // the stored time stamp, empty when absent
        HeadingRole, // "سوره <name> - آیه N"
        PlayingRole,
        ItemRole, // SourehItemRef, for the row's actions
    };

    using QAbstractListModel::QAbstractListModel;

    void setItems(std::vector<SourehItemPtr> items);
    const std::vector<SourehItemPtr> &items() const { return m_items; }
    SourehItemPtr itemAt(int row) const;
    // The row's record for QML actions; an invalid one outside the list.
    Q_INVOKABLE SourehItemRef refAt(int row) const;
    int count() const { return int(m_items.size()); }

    // -1 marks none; a row outside the list marks none either.
    int playingRow() const { return m_playingRow; }
    void setPlayingRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void playingRowChanged();

private:
    std::vector<SourehItemPtr> m_items;
    int m_playingRow = -1;
};
