#pragma once

#include <QObject>
#include <QQmlEngine>

// Start-up steps that run while the splash shows (the audio engine's check) must have
// succeeded before the home screen is usable: the splash hands over only while the gate is
// open. Open unless start-up closes it; QML sees the one process-wide instance.
class StartupGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    static StartupGate &instance();
    static StartupGate *create(QQmlEngine *, QJSEngine *);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);

Q_SIGNALS:
    void openChanged();

private:
    using QObject::QObject;
    bool m_open = true;
};
