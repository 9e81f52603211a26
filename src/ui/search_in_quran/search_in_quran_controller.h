#pragma once

#include "ui/common/aye_list_controller.h"
#include "ui/models/record_refs.h"
#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"

class IQuranRepository;

// The search screen's side in C++: owns its logic object and shows its states. The view
// writes the field's text and the mode switch into it; Enter submits them. Rows read the
// highlight (the field's text, trimmed) and the mode when they are built.
class SearchInQuranController : public AyeListController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // 0: the Quran text, 1: the translation.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString highlightText READ highlightText NOTIFY searchTextChanged)
    // How many ayahs the last search found (a hint to check the spelling when none); empty
    // while every ayah is listed or a search runs.
    Q_PROPERTY(QString resultHeading READ resultHeading NOTIFY resultHeadingChanged)
public:
    enum Mode { Quran = 0, Tarjome = 1 };
    Q_ENUM(Mode)

    explicit SearchInQuranController(QObject *parent = nullptr);
    // Tests pass their own repository.
    SearchInQuranController(IQuranRepository &repository, QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int mode() const { return m_mode; }
    // Only the mode changes: nothing is searched again.
    void setMode(int mode);
    QString highlightText() const { return m_searchText.trimmed(); }
    QString resultHeading() const { return m_resultHeading; }

    // What highlightText and mode hold now, for a row that takes them once: a call, unlike a
    // property, is not followed by a binding.
    Q_INVOKABLE QString currentHighlightText() const { return highlightText(); }
    Q_INVOKABLE int currentMode() const { return m_mode; }

    // Where `text` is found, folded, in the row's Uthmani line (its Arabic and "(N)") or in its
    // translation, as [start, length, start, length, ...] in the line's code units.
    Q_INVOKABLE QVariantList arabicMarks(const SourehItemRef &item, const QString &text) const;
    Q_INVOKABLE QVariantList translationMarks(const SourehItemRef &item, const QString &text) const;

    // Enter: searches the field's text, trimmed, in the field of the mode.
    Q_INVOKABLE void submit();
    // Every ayah when the field is empty, else as Enter.
    Q_INVOKABLE void retry() override;

Q_SIGNALS:
    void searchTextChanged();
    void modeChanged();
    void resultHeadingChanged();

protected:
    // Lists every ayah.
    void load() override;
    void sendClick(SourehItemPtr item) override;

private:
    void onState(const SearchInQuranState &state);
    void setResultHeading(const QString &heading);
    void releaseAfterNextFrame(std::vector<SourehItemPtr> items);

    OwnedBloc<SearchInQuranBloc> m_bloc;
    QString m_searchText;
    int m_mode = Quran;
    QString m_resultHeading;
    // Whether the latest request searches (the only one whose result is shown).
    bool m_searching = false;
};
