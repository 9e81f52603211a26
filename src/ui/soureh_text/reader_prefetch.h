#pragma once

#include "ui/models/record_refs.h"

#include <QObject>
#include <QQmlEngine>

// For a reader's opener: starts reading the surah's ayahs before the reader's page is built,
// so that the page's first frame already shows them.
class ReaderPrefetch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void soureh(const SourehRef &soureh);
};
