#pragma once

#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QObject>
#include <QQmlEngine>

// A surah record as QML holds it: the record itself (identity kept, as the logic objects
// compare it) with its fields readable. Default-constructed: no surah.
class SourehRef {
    Q_GADGET
    QML_VALUE_TYPE(sourehRef)
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(int id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString nozol READ nozol CONSTANT)
    Q_PROPERTY(int verse READ verse CONSTANT)
public:
    SourehRef() = default;
    explicit SourehRef(SourehPtr soureh) : m_soureh(std::move(soureh)) { }

    const SourehPtr &ptr() const { return m_soureh; }
    bool valid() const { return m_soureh != nullptr; }
    int id() const { return m_soureh ? int(m_soureh->id) : 0; }
    QString name() const { return m_soureh ? m_soureh->name : QString(); }
    QString nozol() const { return m_soureh ? m_soureh->nozol : QString(); }
    int verse() const { return m_soureh ? int(m_soureh->verse) : 0; }

    bool operator==(const SourehRef &other) const { return m_soureh == other.m_soureh; }

private:
    SourehPtr m_soureh;
};

// An ayah record as QML holds it, for the actions on one row (copy, bookmark, open).
class SourehItemRef {
    Q_GADGET
    QML_VALUE_TYPE(sourehItemRef)
    Q_PROPERTY(bool valid READ valid CONSTANT)
    // Ayah ids go up to 4294967295: a QML number, not an int.
    Q_PROPERTY(double id READ id CONSTANT)
    Q_PROPERTY(int chapter READ chapter CONSTANT)
    Q_PROPERTY(int verse READ verse CONSTANT)
    Q_PROPERTY(QString talighe READ talighe CONSTANT)
public:
    SourehItemRef() = default;
    explicit SourehItemRef(SourehItemPtr item) : m_item(std::move(item)) { }

    const SourehItemPtr &ptr() const { return m_item; }
    bool valid() const { return m_item != nullptr; }
    double id() const { return m_item ? double(m_item->id) : 0; }
    int chapter() const { return m_item ? int(m_item->chapter) : 0; }
    int verse() const { return m_item ? int(m_item->verse) : 0; }
    QString talighe() const { return m_item ? m_item->talighe : QString(); }

    bool operator==(const SourehItemRef &other) const { return m_item == other.m_item; }

private:
    SourehItemPtr m_item;
};
