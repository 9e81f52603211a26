#include "ui/search_in_quran/search_in_quran_controller.h"

#include "data/repository/quran_repository.h"
#include "utils/highlight.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

SearchInQuranController::SearchInQuranController(QObject *parent)
    : SearchInQuranController(quranRepository(), parent)
{
}

SearchInQuranController::SearchInQuranController(IQuranRepository &repository, QObject *parent)
    : AyeListController(parent), m_bloc(std::make_shared<SearchInQuranBloc>(repository),
                                        [this](const SearchInQuranState &state) { onState(state); })
{
}

void SearchInQuranController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void SearchInQuranController::setMode(int mode)
{
    // QML passes a plain int, so every value other than Quran is taken as Tarjome and m_mode holds
    // one of the two.
    mode = mode == Quran ? Quran : Tarjome;
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void SearchInQuranController::load()
{
    // The full list is not a search result, so its heading stays empty.
    m_searching = false;
    m_bloc->add(SearchInQuranStarted{});
}

void SearchInQuranController::submit()
{
    // Set before the event is added, so the states that follow find it ready. When highlightText()
    // is empty the request still goes out, but its result gets no heading.
    m_searching = !highlightText().isEmpty();
    if (m_mode == Quran)
        m_bloc->add(SearchInQuranSubmit{highlightText()});
    else
        m_bloc->add(SearchInTarjomeSubmit{highlightText()});
}

void SearchInQuranController::retry()
{
    // Repeats the request with the text and mode held now, even if they were edited after the last
    // submit().
    if (m_searchText.isEmpty())
        load();
    else
        submit();
}

void SearchInQuranController::sendClick(SourehItemPtr item)
{
    m_bloc->add(OnSourehItemClick{std::move(item)});
}

void SearchInQuranController::onState(const SearchInQuranState &state)
{
    std::visit(overloaded{
                   [this](const SearchInQuranLoading &) {
                       setResultHeading({});
                       setStatus(ScreenStatus::Loading);
                   },
                   [this](const SearchInQuranSuccess &success) {
                       setResultHeading(m_searching ? searchResultHeading(success.items.size())
                                                    : QString());
                       releaseAfterNextFrame(model()->items());
                       showList(success.items);
                   },
                   [this](const SearchInQuranError &error) {
                       setResultHeading({});
                       showError(error.exception);
                   },
                   [this](const OpenClickedSoureh &open) { opened(open); },
                   [this](const ErrorInOpeningSoureh &failed) { openFailed(failed); },
               },
               state);
}

// Freeing the list a search replaces (every ayah, at the first search) took a millisecond
// or more before the results' first frame; it is done once that frame is shown.
void SearchInQuranController::releaseAfterNextFrame(std::vector<SourehItemPtr> items)
{
    // The screen that declares this controller is its parent; without a window, here and now.
    auto *screen = qobject_cast<QQuickItem *>(parent());
    QQuickWindow *window = screen ? screen->window() : nullptr;
    if (!window || items.empty())
        return;
    auto held = std::make_shared<std::vector<SourehItemPtr>>(std::move(items));
    // The first frame polished from now on shows the new list. Its swap is signalled from the
    // render thread in a threaded render loop: the list is let go of here, queued.
    connect(
        window, &QQuickWindow::afterAnimating, this,
        [this, window, held] {
            connect(
                window, &QQuickWindow::frameSwapped, this, [held] { held->clear(); },
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        },
        Qt::SingleShotConnection);
}

void SearchInQuranController::setResultHeading(const QString &heading)
{
    if (heading == m_resultHeading)
        return;
    m_resultHeading = heading;
    Q_EMIT resultHeadingChanged();
}

namespace {

// Flattens ranges into start and length pairs for QML: {2, 3} and {7, 1} become [2, 3, 7, 1], so a
// reader steps by two.
QVariantList flat(const QList<highlight::Range> &ranges)
{
    QVariantList out;
    for (const highlight::Range &r : ranges)
        out << int(r.start) << int(r.length);
    return out;
}

} // namespace

QVariantList SearchInQuranController::arabicMarks(const SourehItemRef &item,
                                                  const QString &text) const
{
    if (!item.valid())
        return {};
    const SourehItem &ayah = *item.ptr();
    // Takes both forms of the ayah: the query is matched against the search text, while the marks
    // are for the Arabic text on screen.
    return flat(highlight::marksInUthmani(highlight::parseQuery(text), ayah.search, ayah.arabic));
}

QVariantList SearchInQuranController::translationMarks(const SourehItemRef &item,
                                                       const QString &text) const
{
    // An empty reference has no record to read, so it yields no marks.
    if (!item.valid())
        return {};
    return flat(highlight::marksInText(highlight::parseQuery(text), item.ptr()->tr));
}
