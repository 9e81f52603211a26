/*
 * Presents surah records as flat rows: setList() swaps the whole list under a model reset, and
 * data() reads the fields straight from the record of the asked row.
 */
#include "ui/models/soureh_list_model.h"

#include "ui/models/record_refs.h"

void SourehListModel::setList(std::vector<SourehPtr> list)
{
    // Taken before the swap, so that countChanged is emitted only if the size differs.
    const int before = count();
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

int SourehListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SourehListModel::data(const QModelIndex &index, int role) const
{
    // Guards the access below against rows outside the list; the records themselves must not be
    // null.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SourehPtr &soureh = m_list[std::size_t(index.row())];
    switch (role) {
    case NumberRole:
        return int(soureh->id);
    case NameRole:
        return soureh->name;
    case NozolRole:
        return soureh->nozol;
    case SourehRole:
        return QVariant::fromValue(SourehRef(soureh));
    default:
        return {};
    }
}

QHash<int, QByteArray> SourehListModel::roleNames() const
{
    return {
        {NumberRole, "number"}, {NameRole, "name"}, {NozolRole, "nozol"}, {SourehRole, "soureh"}};
}
