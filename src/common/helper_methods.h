#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <functional>
#include <stdexcept>

// The application-wide messenger behind showSnackBar. One message is on screen at a time
// for its full display time; later ones wait in order and are never dropped or cut short.
class SnackBarQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
public:
    static constexpr int kDisplayMs = 2000;

    explicit SnackBarQueue(QObject *parent = nullptr);

    // The messenger of the application root.
    static SnackBarQueue &instance();

    QString current() const { return m_current; }
    bool showing() const { return m_showing; }
    int pending() const { return int(m_queue.size()); }

    Q_INVOKABLE void enqueue(const QString &message);

Q_SIGNALS:
    void currentChanged();
    void pendingChanged();
    // A message has been on screen for its full time and is leaving.
    void dismissed(const QString &message);

private:
    void showNext();

    QQueue<QString> m_queue;
    QString m_current;
    bool m_showing = false;
    QTimer m_timer;
};

// Shows `message` in the application-wide snack bar; returns at once.
void showSnackBar(const QString &message);

class LaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens `address` with the platform's default handler. Throws LaunchError
// ("Could not launch <address>") when the address is not a URI or nothing opened it.
using UrlLauncher = std::function<bool(const class QUrl &)>;
void openWebUrl(const QString &address);
void openWebUrl(const QString &address, const UrlLauncher &launcher);
