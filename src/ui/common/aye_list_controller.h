#pragma once

#include "ui/common/bloc/open_clicked_soureh.h"
#include "ui/common/screen_status.h"
#include "ui/models/aye_list_model.h"
#include "ui/models/record_refs.h"
#include "utils/font_family.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <variant>
#include <vector>

// What the screens that list ayahs and open the reader at one of them (search, bookmarks,
// recents) share on the C++ side: the content status, the list, and the click that opens the
// reader. A click is ignored while an earlier click's surah is still being read, so a
// double click opens one reader. The rows' font families follow the settings record as it is
// published; an unknown font key leaves them empty and says why in fontError, and the list
// is not drawn. Each screen's controller owns its logic object, starts it
// when the view that declares it is complete, and closes it in its destructor.
class AyeListController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(ScreenStatus::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
    Q_PROPERTY(AyeListModel *model READ model CONSTANT)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(QString arabicFamily READ arabicFamily NOTIFY fontsChanged)
    Q_PROPERTY(QString persianFamily READ persianFamily NOTIFY fontsChanged)
    Q_PROPERTY(QString fontError READ fontError NOTIFY fontsChanged)
public:
    explicit AyeListController(QObject *parent = nullptr);

    ScreenStatus::Status status() const { return m_status; }
    QString errorMessage() const { return m_errorMessage; }
    AyeListModel *model() { return &m_model; }
    bool opening() const { return m_opening; }
    QString arabicFamily() const { return m_fonts.arabic; }
    QString persianFamily() const { return m_fonts.persian; }
    QString fontError() const { return m_fonts.error; }

    void classBegin() override { }
    void componentComplete() override { start(); }

    // Loads the list (the first load, the error view's retry, a reload).
    Q_INVOKABLE virtual void start() = 0;
    // The row was clicked (or Enter on it): opens the reader at its ayah once its surah is read.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void statusChanged();
    void openingChanged();
    void fontsChanged();
    // Open the reader on this surah at this ayah.
    void openSoureh(SourehRef soureh, int ayeNumber);

protected:
    // Sends the logic object its click event for the item.
    virtual void sendClick(SourehItemPtr item) = 0;

    void setStatus(ScreenStatus::Status status, const QString &message = {});
    void showError(const AppExceptionPtr &exception);
    void showList(std::vector<SourehItemPtr> items);
    // Handles the one-off states every such logic object emits; false for any other state.
    template <class State>
    bool handleOpenStates(const State &state)
    {
        if (const auto *open = std::get_if<OpenClickedSoureh>(&state))
            opened(*open);
        else if (const auto *failed = std::get_if<ErrorInOpeningSoureh>(&state))
            openFailed(*failed);
        else
            return false;
        return true;
    }

private:
    void opened(const OpenClickedSoureh &state);
    void openFailed(const ErrorInOpeningSoureh &state);
    void setOpening(bool opening);
    void readFonts();

    AyeListModel m_model;
    ScreenStatus::Status m_status = ScreenStatus::Loading;
    QString m_errorMessage;
    bool m_opening = false;
    FontFamilies m_fonts;
};
