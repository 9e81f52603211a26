#include "platform/window_frame.h"

#include <QCoroSignal>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Qt's own "no limit" for window sizes (not exported by its public headers).
constexpr int maxExtent = (1 << 24) - 1;
} // namespace

WindowFrame &WindowFrame::instance()
{
    static WindowFrame frame;
    return frame;
}

QCoro::Task<> WindowFrame::ensureInitialized()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw WindowFrameError("no GUI application");
    if (!QGuiApplication::primaryScreen())
        throw WindowFrameError("no screen to show the window on");
    co_return;
}

void WindowFrame::attach(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_centred = false;
    if (!window)
        return;
    window->installEventFilter(this);
    connect(window, &QWindow::windowStateChanged, this, &WindowFrame::fullScreenChanged,
            Qt::UniqueConnection);
    // The window keeps the frame it was created with until a screen asks for another, so
    // that nothing flickers in between.
    if (!window->handle())
        window->create();
    Q_EMIT readyChanged();
}

QCoro::Task<> WindowFrame::waitUntilReadyToShow()
{
    while (!isReady())
        co_await qCoro(this, &WindowFrame::readyChanged);
}

void WindowFrame::setTitleBarStyle(TitleBarStyle style, bool windowButtons)
{
    m_titleBar = style;
    m_windowButtons = windowButtons;
    applyFlags();
}

void WindowFrame::setSize(int width, int height)
{
    if (!m_window)
        return;
    QSize size(width, height);
    // A window that can be resized is asked for no more than the screen shows: a small
    // screen gets the whole screen, not a window whose edges lie beyond it.
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (m_resizable && screen) {
        const QSize room = screen->availableGeometry().size().shrunkBy(m_window->frameMargins());
        size = size.boundedTo(room).expandedTo(m_window->minimumSize());
    }
    // A fixed window's limits move with it, before the resize, so they do not clamp it.
    if (!m_resizable) {
        m_window->setMaximumSize(QSize(maxExtent, maxExtent));
        m_window->setMinimumSize(size);
        m_window->setMaximumSize(size);
    }
    m_window->resize(size);
}

void WindowFrame::setMinimumSize(int width, int height)
{
    m_minimumSize = QSize(width, height);
    applySizeLimits();
    if (m_window && m_resizable)
        m_window->resize(m_window->size().expandedTo(m_minimumSize));
}

void WindowFrame::setResizable(bool resizable)
{
    m_resizable = resizable;
    applySizeLimits();
}

void WindowFrame::setMaximizable(bool maximizable)
{
    m_maximizable = maximizable;
    applyFlags();
}

void WindowFrame::setMinimizable(bool minimizable)
{
    m_minimizable = minimizable;
    applyFlags();
}

void WindowFrame::setClosable(bool closable)
{
    if (m_closable == closable)
        return;
    m_closable = closable;
    applyFlags();
    Q_EMIT closableChanged();
}

void WindowFrame::center()
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar, borders) counts when the window manager has reported it.
    const QMargins frame = m_window->frameMargins();
    const QSize outer = m_window->size().grownBy(frame);
    const QPoint topLeft(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                         area.y() + std::max(0, (area.height() - outer.height()) / 2));
    m_centred = true;
    m_centredMargins = frame;
    m_centredAt = topLeft;
    m_window->setFramePosition(topLeft);
}

void WindowFrame::recenterIfFrameChanged()
{
    if (!m_centred || !m_window || m_window->windowStates() != Qt::WindowNoState)
        return;
    if (m_window->frameMargins() == m_centredMargins)
        return;
    // Still where the last centring put it: the frame there, or the window itself where it
    // was placed with the margins known then (window managers keep one or the other).
    const QPoint placedWindow =
        m_centredAt + QPoint(m_centredMargins.left(), m_centredMargins.top());
    if (m_window->framePosition() == m_centredAt || m_window->position() == placedWindow)
        center();
    else
        m_centred = false; // moved by the user or the window manager: leave it there
}

void WindowFrame::setFullScreen(bool fullScreen)
{
    if (!m_window || fullScreen == isFullScreen())
        return;
    if (fullScreen) {
        m_statesBeforeFullScreen = m_window->windowStates();
        m_window->setWindowStates((m_statesBeforeFullScreen & ~Qt::WindowMinimized)
                                  | Qt::WindowFullScreen);
    } else {
        m_window->setWindowStates(m_statesBeforeFullScreen & ~Qt::WindowFullScreen);
    }
    if (!m_window->isVisible())
        m_window->setVisible(true);
}

bool WindowFrame::isFullScreen() const
{
    return m_window && (m_window->windowStates() & Qt::WindowFullScreen);
}

bool WindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && !m_closable) {
        event->ignore();
        return true;
    }
    // The frame margins are known by the time the framed window is moved or exposed.
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Expose))
        recenterIfFrameChanged();
    return QObject::eventFilter(watched, event);
}

void WindowFrame::applyFlags()
{
    if (!m_window)
        return;
    Qt::WindowFlags flags = Qt::Window;
    if (m_titleBar == Hidden) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (m_windowButtons) {
            if (m_maximizable)
                flags |= Qt::WindowMaximizeButtonHint;
            if (m_minimizable)
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_closable)
                flags |= Qt::WindowCloseButtonHint;
        }
    }
    if (m_window->flags() != flags)
        m_window->setFlags(flags);
}

void WindowFrame::applySizeLimits()
{
    if (!m_window)
        return;
    if (!m_resizable) {
        m_window->setMinimumSize(m_window->size());
        m_window->setMaximumSize(m_window->size());
        return;
    }
    m_window->setMaximumSize(QSize(maxExtent, maxExtent));
    m_window->setMinimumSize(m_minimumSize.isValid() ? m_minimumSize : QSize(0, 0));
}
