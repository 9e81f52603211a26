#pragma once

#include "common/exception.h"
#include "ui/common/screen_status.h"
#include "utils/font_family.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <memory>
#include <utility>

// What every screen's controller shows besides its own content: the content status with its
// error message, and the rows' Arabic and Persian font families. The families follow the
// settings record as it is published; an unknown font key leaves them empty and says why in
// fontError, and the screen's list is not drawn.
//
// A controller loads when the view that declares it is complete (start(), once); retry()
// loads again, for the error view's retry button and for a screen shown again.
class ScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(ScreenStatus::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
    Q_PROPERTY(QString arabicFamily READ arabicFamily NOTIFY fontsChanged)
    Q_PROPERTY(QString persianFamily READ persianFamily NOTIFY fontsChanged)
    Q_PROPERTY(QString fontError READ fontError NOTIFY fontsChanged)
public:
    explicit ScreenController(QObject *parent = nullptr);

    ScreenStatus::Status status() const { return m_status; }
    QString errorMessage() const { return m_errorMessage; }
    QString arabicFamily() const { return m_fonts.arabic; }
    QString persianFamily() const { return m_fonts.persian; }
    QString fontError() const { return m_fonts.error; }

    void classBegin() override { }
    void componentComplete() override { start(); }

    // The first load; later calls do nothing. Controllers made outside QML (tests) call it.
    Q_INVOKABLE void start();
    // Loads again.
    Q_INVOKABLE virtual void retry() { load(); }

Q_SIGNALS:
    void statusChanged();
    void fontsChanged();

protected:
    // Sends the logic object the event that (re)loads the screen's content.
    virtual void load() = 0;

    // statusChanged is emitted when the status or the message changed, or when the caller
    // says another property it notifies did.
    void setStatus(ScreenStatus::Status status, const QString &message = {},
                   bool otherChanged = false);
    void showError(const AppExceptionPtr &exception);

private:
    void readFonts();

    ScreenStatus::Status m_status = ScreenStatus::Loading;
    QString m_errorMessage;
    FontFamilies m_fonts;
    bool m_started = false;
};

// A controller's logic object: listened to from the controller's construction, closed with
// the controller, so no state reaches a controller that is being destroyed.
template <class B>
class OwnedBloc {
public:
    template <class Listener>
    OwnedBloc(std::shared_ptr<B> bloc, Listener listener) : m_bloc(std::move(bloc))
    {
        m_bloc->subscribe(std::move(listener));
    }
    ~OwnedBloc() { m_bloc->close(); }
    OwnedBloc(const OwnedBloc &) = delete;
    OwnedBloc &operator=(const OwnedBloc &) = delete;

    B *operator->() const { return m_bloc.get(); }

private:
    std::shared_ptr<B> m_bloc;
};
