#pragma once

#include <QObject>
#include <QQmlEngine>

// Frame marks for the start-up benchmark. Compiled to nothing unless the build sets
// NORAVEL_BENCH_HOOKS; then each mark prints the lines
//   PROBE <name> <wall-clock ns> <peak RSS KiB>
//   HEAP <name> <allocated KiB> <free KiB kept by the allocator> <of which at the top>
// and finish() ends the program a second after the home screen has been measured.
class StartupProbe : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
public:
    using QObject::QObject;
    bool enabled() const;
    Q_INVOKABLE void mark(const QString &name);
    Q_INVOKABLE void finish();
};
