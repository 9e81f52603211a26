#pragma once

#include <QObject>
#include <QQmlEngine>

// What a screen's content area shows: its loading indicator, its content, or its error view.
namespace ScreenStatus {
Q_NAMESPACE
QML_ELEMENT
enum Status { Loading, Ready, Error };
Q_ENUM_NS(Status)
} // namespace ScreenStatus
