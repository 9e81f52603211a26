/*
 * Declares a read-only list model for QML whose content changes only as a whole, through setList()
 * on the C++ side.
 */
#pragma once

#include "data/model/soureh.h"

#include <QAbstractListModel>
#include <QQmlEngine>

#include <vector>

// The surahs of the surah list, in list order.
class SourehListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Numbering starts above Qt::UserRole to stay clear of Qt's built-in roles.
    enum Role { NumberRole = Qt::UserRole + 1, NameRole, NozolRole, SourehRole };

    using QAbstractListModel::QAbstractListModel;

    void setList(std::vector<SourehPtr> list);
    // A reference to the model's own vector, whose content changes with the next setList().
    const std::vector<SourehPtr> &list() const { return m_list; }
    int count() const { return int(m_list.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<SourehPtr> m_list;
};
