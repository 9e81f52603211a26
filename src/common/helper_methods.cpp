/*
 * Shows short messages one after another and opens web addresses. A message enters the queue
 * through enqueue(); showNext() takes it out and starts the single-shot timer, whose timeout
 * clears it and calls showNext() again until the queue is empty. m_showing tells enqueue() whether
 * to start that chain or leave the message to the running timer.
 */
#include "common/helper_methods.h"

#include "common/logging.h"

#include <QDesktopServices>
#include <QUrl>

SnackBarQueue::SnackBarQueue(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the display time is a promise to the reader.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kDisplayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Copied first, because m_current is cleared before dismissed() passes the text on.
        const QString gone = m_current;
        m_showing = false;
        m_current.clear();
        Q_EMIT currentChanged();
        Q_EMIT dismissed(gone);
        showNext();
    });
}

SnackBarQueue &SnackBarQueue::instance()
{
    static SnackBarQueue *queue = new SnackBarQueue; // lives to the end of the process
    return *queue;
}

void SnackBarQueue::enqueue(const QString &message)
{
    m_queue.enqueue(message);
    Q_EMIT pendingChanged();
    if (!m_showing)
        showNext();
}

void SnackBarQueue::showNext()
{
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_showing = true;
    qCDebug(lcUi).noquote() << "snack bar:" << m_current;
    Q_EMIT pendingChanged();
    Q_EMIT currentChanged();
    m_timer.start();
}

void showSnackBar(const QString &message)
{
    SnackBarQueue::instance().enqueue(message);
}

void openWebUrl(const QString &address, const UrlLauncher &launcher)
{
    const QUrl url(address, QUrl::StrictMode);
    // Evaluation stops at the first failure, so launcher is not called for a malformed or
    // scheme-less address.
    if (!url.isValid() || url.scheme().isEmpty() || !launcher(url))
        throw LaunchError(("Could not launch " + address).toStdString());
}

void openWebUrl(const QString &address)
{
    openWebUrl(address, [](const QUrl &url) { return QDesktopServices::openUrl(url); });
}
