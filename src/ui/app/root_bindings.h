#pragma once

#include "data/repository/setting_repository.h"
#include "platform/window_frame.h"

#include <QJSEngine>
#include <QQmlEngine>

// The process-wide objects of the core as QML singletons of the module Noravel. QML never
// owns them; they live until the process ends.

struct SettingChangeNotifierForeign {
    Q_GADGET
    QML_FOREIGN(SettingChangeNotifier)
    QML_NAMED_ELEMENT(SettingChangeNotifier)
    QML_SINGLETON
public:
    static SettingChangeNotifier *create(QQmlEngine *, QJSEngine *)
    {
        SettingChangeNotifier *notifier = &settingChangeNotifier();
        QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
        return notifier;
    }
};

struct WindowFrameForeign {
    Q_GADGET
    QML_FOREIGN(WindowFrame)
    QML_NAMED_ELEMENT(WindowFrame)
    QML_SINGLETON
public:
    static WindowFrame *create(QQmlEngine *, QJSEngine *)
    {
        WindowFrame *frame = &WindowFrame::instance();
        QJSEngine::setObjectOwnership(frame, QJSEngine::CppOwnership);
        return frame;
    }
};
