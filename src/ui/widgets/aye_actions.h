#pragma once

#include "ui/models/record_refs.h"

#include <QObject>
#include <QQmlEngine>

// What a row offers on one ayah, wherever it is listed: copy in one of the three formats and
// bookmark or unbookmark, each followed by its snack bar when it has completed.
class AyeActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum CopyFormat { Ayah = 0, Translation = 1, AyahAndTranslation = 2 };
    Q_ENUM(CopyFormat)

    using QObject::QObject;

    // Puts the text on the clipboard; the snack bar only when the clipboard holds it after.
    Q_INVOKABLE bool copy(const SourehItemRef &item, CopyFormat format);
    Q_INVOKABLE bool isBookmarked(const SourehItemRef &item) const;
    // Start the store write and return; the snack bar says how it ended.
    Q_INVOKABLE void bookmark(const SourehItemRef &item);
    Q_INVOKABLE void unBookmark(const SourehItemRef &item);

Q_SIGNALS:
    // A bookmark was added or removed (successfully), for lists that show bookmarks.
    void bookmarksChanged();
};
