#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>

#include <stdexcept>

class WindowFrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window manager interface over the program's one top-level window. Screens ask it
// for their frame (title bar, size, limits, window buttons, position, full screen) once
// the window is ready to be shown. GUI thread only.
//
// QML sees the process-wide instance as the singleton WindowFrame (module Noravel).
class WindowFrame : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool closable READ isClosable NOTIFY closableChanged)

public:
    enum TitleBarStyle { Normal, Hidden };
    Q_ENUM(TitleBarStyle)

    static WindowFrame &instance();

    // Start-up: checks that windows can be shown at all (a screen exists); throws
    // WindowFrameError otherwise.
    QCoro::Task<> ensureInitialized();

    // Takes the program's top-level window; it becomes ready once its native window exists
    // (created here if needed), before it is first shown.
    void attach(QWindow *window);
    QWindow *window() const { return m_window; }

    bool isReady() const { return m_window && m_window->handle(); }
    QCoro::Task<> waitUntilReadyToShow();

    // Hidden: no title bar and no window buttons. Normal: the system title bar, showing
    // the buttons that are allowed when windowButtons is true.
    Q_INVOKABLE void setTitleBarStyle(TitleBarStyle style, bool windowButtons = true);
    Q_INVOKABLE void setSize(int width, int height);
    Q_INVOKABLE void setMinimumSize(int width, int height);
    // Not resizable: the window keeps its current size (and any size set later).
    Q_INVOKABLE void setResizable(bool resizable);
    Q_INVOKABLE void setMaximizable(bool maximizable);
    Q_INVOKABLE void setMinimizable(bool minimizable);
    // Not closable: a close request by the user is refused (the program may still end).
    Q_INVOKABLE void setClosable(bool closable);
    // Centres the window's frame on its screen's available area. Window managers report the
    // frame (title bar, borders) only once they have framed the window, often after this
    // call; the window is centred again when the frame becomes known, unless it has been
    // moved elsewhere meanwhile.
    Q_INVOKABLE void center();
    Q_INVOKABLE void setFullScreen(bool fullScreen);

    bool isFullScreen() const;
    bool isClosable() const { return m_closable; }
    bool isResizable() const { return m_resizable; }

Q_SIGNALS:
    void readyChanged();
    void fullScreenChanged();
    void closableChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFlags();
    void applySizeLimits();
    void recenterIfFrameChanged();

    QPointer<QWindow> m_window;
    TitleBarStyle m_titleBar = Normal;
    bool m_windowButtons = true;
    bool m_resizable = true;
    bool m_maximizable = true;
    bool m_minimizable = true;
    bool m_closable = true;
    QSize m_minimumSize;
    Qt::WindowStates m_statesBeforeFullScreen;
    // The last centring: the frame margins it counted and the frame position it chose.
    bool m_centred = false;
    QMargins m_centredMargins;
    QPoint m_centredAt;
};
