/*
 * Turns ayah records into rows for the views, computing each role's value when data() is asked for
 * it. The whole list is replaced by setItems() under a model reset, while setPlayingRow() changes
 * one role on at most two rows. The mark is a row number kept apart from the records, so a new
 * list does not clear or move it.
 */
#include "ui/models/aye_list_model.h"

#include "ui/models/record_refs.h"
#include "utils/arabic_number.h"
#include "utils/aye_text.h"

#include <utility>

void AyeListModel::setItems(std::vector<SourehItemPtr> items)
{
    // Read before the move, because replacing 7 rows with 7 others must reset the views but not
    // report a new count.
    const int before = count();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

SourehItemPtr AyeListModel::itemAt(int row) const
{
    return row >= 0 && row < count() ? m_items[std::size_t(row)] : nullptr;
}

SourehItemRef AyeListModel::refAt(int row) const
{
    return SourehItemRef(itemAt(row));
}

void AyeListModel::setPlayingRow(int row)
{
    if (row == m_playingRow)
        return;
    const int previous = std::exchange(m_playingRow, row);
    // The row losing the mark and the row gaining it both need redrawing. Going from -1 to 3
    // refreshes row 3 only, since -1 fails the range check. The new value is already stored, so a
    // view that reads PlayingRole during the signal gets the new answer.
    for (const int r : {previous, row}) {
        if (r >= 0 && r < count())
            Q_EMIT dataChanged(index(r), index(r), {PlayingRole});
    }
    Q_EMIT playingRowChanged();
}

int AyeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AyeListModel::data(const QModelIndex &index, int role) const
{
    // Stops an invalid index or a row past the end before m_items is accessed. The record pointer
    // itself is dereferenced unchecked, so the list must hold no null entries.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SourehItem &item = *m_items[std::size_t(index.row())];
    switch (role) {
    case ArabicRole:
        return item.arabic;
    case ArabicLineRole:
        return item.arabic + ayetext::numberMark(item.verse);
    case TranslationRole:
        return item.tr;
    case TaligheRole:
        return item.talighe;
    case VerseRole:
        return int(item.verse);
    case ChapterRole:
        return int(item.chapter);
    case PageRole:
        return int(item.page);
    case JuzRole:
        return int(item.juz);
    case TimeRole:
        return item.time.value_or(QString());
    case HeadingRole:
        return ayetext::heading(item);
    case PlayingRole:
        return index.row() == m_playingRow;
    case ItemRole:
        return QVariant::fromValue(SourehItemRef(m_items[std::size_t(index.row())]));
    default:
        return {};
    }
}

QHash<int, QByteArray> AyeListModel::roleNames() const
{
    return {{ArabicRole, "arabic"},
            {ArabicLineRole, "arabicLine"},
            {TranslationRole, "translation"},
            {TaligheRole, "talighe"},
            {VerseRole, "verse"},
            {ChapterRole, "chapter"},
            {PageRole, "page"},
            {JuzRole, "juz"},
            {TimeRole, "time"},
            {HeadingRole, "heading"},
            {PlayingRole, "playing"},
            {ItemRole, "item"}};
}
