/*
 * Turns calls from the reader's view into bloc events or playback calls, and turns the resulting
 * states into properties, signals and snack bars. Content flows from load() through the bloc to
 * onState(), which fills both the list model and the playback with the same items. Audio goes
 * round a loop: playback asks for a file through a callback, the bloc fetches it, and onState()
 * hands the path back with the request number. What is playing lives in a PlaybackState shared
 * between readers, so several getters read it there. Once leave() has run, most playback controls
 * do nothing.
 */
#include "ui/soureh_text/soureh_text_controller.h"

#include "common/detached.h"
#include "common/helper_methods.h"
#include "common/overloaded.h"
#include "data/model/soureh_names.h"
#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "data/saved_aye_notices.h"
#include "ui/soureh_text/playback/audio_player_adapter.h"
#include "ui/soureh_text/playback/playback_state.h"

#include <algorithm>

namespace {

// Takes the item by value so that the coroutine frame holds its own pointer: leave() also runs
// from the destructor, and the write may finish after the controller is gone. A failed write is
// caught here and becomes a snack bar message.
QCoro::Task<> addRecent(SourehItemPtr item)
{
    try {
        co_await recentAyeManager().addToRecent(std::move(item));
    } catch (const std::exception &e) {
        showSnackBar(savedaye::reportWriteFailure(savedaye::Write::Recent, e));
    }
}

const QString savedMessage = QStringLiteral("باموفقیت ذخیره شد");
const QString notSavedMessage = QStringLiteral("خطا در ذخیره تنظیمات!");

// The dialog is gone by the time the store answers; only the snack bar remains to show.
QCoro::Task<> saveMode(qint64 mode)
{
    const bool saved = co_await settingRepository().savePlayingSoundMode(mode);
    showSnackBar(saved ? savedMessage : notSavedMessage);
}

QCoro::Task<> saveChoices(qint64 mode, qint64 ayahRepeat, double pauseAfterAyah, bool playOn)
{
    bool saved = co_await settingRepository().savePlayingSoundMode(mode);
    // The await stands left of && so that the listening options are written even when the mode was
    // not. With the first write false and the second true, the result is false and the one snack
    // bar reports failure.
    saved = co_await settingRepository().saveListening(ayahRepeat, pauseAfterAyah, playOn) && saved;
    showSnackBar(saved ? savedMessage : notSavedMessage);
}

// Silent on success, unlike saveChoices(), because it runs at every single change of a listening
// option.
QCoro::Task<> saveOptions(qint64 ayahRepeat, double pauseAfterAyah, bool playOn)
{
    if (!co_await settingRepository().saveListening(ayahRepeat, pauseAfterAyah, playOn))
        showSnackBar(notSavedMessage);
}

} // namespace

SourehTextController::SourehTextController(QObject *parent)
    : SourehTextController(quranRepository(), makeAudioPlayerAdapter, parent)
{
    preloadAudioEngine();
}

// m_playback is declared last, so it is built after m_bloc and m_soureh and destroyed before them.
// Its request callback uses both, so keep that order when adding members.
SourehTextController::SourehTextController(IQuranRepository &repository,
                                           PlaybackPlayerFactory playerFactory, QObject *parent)
    : ScreenController(parent), m_repository(repository),
      m_bloc(std::make_shared<SourehTextBloc>(repository),
             [this](const SourehTextState &state) { onState(state); }),
      m_playback(
          [this](const SourehItemPtr &item, bool isTranslation, quint64 request, bool prefetch) {
              // The surah is read when the request is made, not when the callback is built. The
              // request number travels with the event and returns in PlayDownloadedSound or
              // SourehSoundError, where playback uses it to match the answer.
              m_bloc->add(PlaySound{m_soureh.ptr(), item, isTranslation, request, prefetch});
          },
          std::move(playerFactory))
{
    connect(&settingChangeNotifier(), &SettingChangeNotifier::changed, this,
            &SourehTextController::readSettings);
    // The notifier signals changes only, so the present values are read once here. The playback's
    // own signals are connected further down and do not fire through this object during this first
    // read.
    readSettings();

    PlaybackState &shared = playbackState();
    // Another reader may already have set the shared playing row, and the signal below reports
    // later changes only, so the model is given the present row first.
    m_model.setPlayingRow(int(shared.playingIndex()));
    connect(&shared, &PlaybackState::playingIndexChanged, this,
            [this] { m_model.setPlayingRow(int(playbackState().playingIndex())); });
    connect(&shared, &PlaybackState::playingChanged, this, &SourehTextController::playingChanged);
    connect(&m_playback, &ReaderPlayback::speedChanged, this,
            &SourehTextController::speedTextChanged);
    // The playing ayah is a pair of index and surah id, and paused() is derived from both through
    // playingSurah(). A change of either one therefore notifies both properties.
    for (auto changed :
         {&PlaybackState::playingAyeIndexChanged, &PlaybackState::playingSurahIdChanged}) {
        connect(&shared, changed, this, &SourehTextController::playingAyeChanged);
        connect(&shared, changed, this, &SourehTextController::pausedChanged);
    }
    // paused() also depends on the playing switch, so this third source is needed besides the two
    // in the loop.
    connect(&shared, &PlaybackState::playingChanged, this, &SourehTextController::pausedChanged);
    connect(&m_playback, &ReaderPlayback::languageChanged, this,
            &SourehTextController::playingLanguageChanged);
    connect(&m_playback, &ReaderPlayback::modeChanged, this,
            &SourehTextController::playingSoundModeChanged);
    connect(&m_playback, &ReaderPlayback::scrollToRow, this,
            [this](qint64 row, int durationMs) { Q_EMIT followPlayback(int(row), durationMs); });
    connect(&m_playback, &ReaderPlayback::playbackFailed, this,
            [](const QString &message) { showSnackBar(message); });
    connect(&m_playback, &ReaderPlayback::ayahRepeatChanged, this,
            &SourehTextController::ayahRepeatChanged);
    connect(&m_playback, &ReaderPlayback::pauseAfterAyahChanged, this,
            &SourehTextController::pauseAfterAyahChanged);
    connect(&m_playback, &ReaderPlayback::playOnChanged, this,
            &SourehTextController::playOnChanged);
    connect(&m_playback, &ReaderPlayback::rangeChanged, this, &SourehTextController::rangeChanged);
    connect(&m_playback, &ReaderPlayback::sleepChanged, this, &SourehTextController::sleepChanged);
    connect(&m_playback, &ReaderPlayback::sleepRemainingChanged, this,
            &SourehTextController::sleepRemainingChanged);
    connect(&m_playback, &ReaderPlayback::progressChanged, this,
            &SourehTextController::playbackProgressChanged);
    // As the next-surah control does; the next reader starts at its first ayah.
    connect(&m_playback, &ReaderPlayback::playOnRequested, this, [this](qint64 surahId) {
        // Only the direct successor is followed: with surah 2 open, a request for 3 opens the next
        // reader, while one for 4 is ignored. A reader that has been left does not navigate.
        if (!m_left && m_soureh.ptr() && surahId == m_soureh.ptr()->id + 1)
            nextSoureh();
    });
}

SourehTextController::~SourehTextController()
{
    leave();
}

void SourehTextController::setSoureh(const SourehRef &soureh)
{
    // Setting the same surah again leaves playback untouched. For a new one, playback learns of it
    // before the signal, so that listeners find both in step.
    if (soureh == m_soureh)
        return;
    m_soureh = soureh;
    m_playback.setSurah(soureh.ptr());
    Q_EMIT sourehChanged();
}

bool SourehTextController::playing() const
{
    return playbackState().playing();
}

void SourehTextController::longPress(int row)
{
    if (!m_left)
        m_playback.longPress(row);
}

void SourehTextController::playStopClicked()
{
    if (!m_left)
        m_playback.playStopClicked();
}

int SourehTextController::playingSurah() const
{
    const PlaybackState &state = playbackState();
    // A negative index means that no ayah was asked for. The surah id is not consulted then, and 0
    // stands for none.
    return state.playingAyeIndex() >= 0 ? int(state.playingSurahId()) : 0;
}

QString SourehTextController::playingSurahName() const
{
    const int surah = playingSurah();
    // Surah numbers start at 1 and the list at 0, so surah 1 reads entry 0. The range check also
    // turns the "none" value 0 into an empty name.
    return surah >= 1 && surah <= sourehNamesList().size() ? sourehNamesList().at(surah - 1)
                                                           : QString();
}

int SourehTextController::playingAyeNumber() const
{
    const qint64 index = playbackState().playingAyeIndex();
    // A nonzero surah implies an index of at least 0, which makes the conversion to std::size_t
    // below valid.
    if (playingSurah() == 0)
        return 0;
    const auto &items = m_playback.items();
    // Another surah's list is not at hand; its rows are its ayahs in order.
    if (m_soureh.ptr() && playingSurah() == m_soureh.ptr()->id
        && index < static_cast<qint64>(items.size()) && items[std::size_t(index)])
        return int(items[std::size_t(index)]->verse);
    // Index 4 gives ayah 5. This also serves the open surah while its list is not loaded or is
    // shorter than the index.
    return int(index + 1);
}

bool SourehTextController::paused() const
{
    return !playbackState().playing() && playingSurah() != 0;
}

void SourehTextController::previousAye()
{
    if (!m_left)
        m_playback.step(-1);
}

void SourehTextController::nextAye()
{
    if (!m_left)
        m_playback.step(1);
}

void SourehTextController::stopPlayback()
{
    if (!m_left)
        m_playback.stop();
}

void SourehTextController::setFetchingAudio(bool fetching)
{
    if (fetching == m_fetchingAudio)
        return;
    m_fetchingAudio = fetching;
    Q_EMIT fetchingAudioChanged();
}

void SourehTextController::speedClicked()
{
    m_playback.speedClicked();
}

void SourehTextController::speedLongPressed()
{
    m_playback.speedLongPressed();
}

void SourehTextController::setInitialAyeNumber(int number)
{
    if (number == m_initialAyeNumber)
        return;
    m_initialAyeNumber = number;
    Q_EMIT initialAyeNumberChanged();
}

QString SourehTextController::title() const
{
    return QStringLiteral("سورة ") + m_soureh.name();
}

int SourehTextController::initialRow() const
{
    // An ayah number below 1 opens at the top. Past the end, the last row is used: ayah 10 in a
    // list of 7 gives min(9, 6) = row 6. The result depends on the model's count, so it is
    // meaningful only once the items are set.
    if (m_initialAyeNumber < 1 || m_model.count() == 0)
        return 0;
    return std::min(m_initialAyeNumber - 1, m_model.count() - 1);
}

SourehItemPtr SourehTextController::currentOrFirst() const
{
    // Goes by the index rather than m_currentAye: the index is set as soon as a list loads, while
    // m_currentAye stays null until the view reports or settles. Page, juz and verse can thus be
    // shown before any scrolling.
    return m_model.itemAt(m_currentIndex);
}

int SourehTextController::currentPage() const
{
    const auto item = currentOrFirst();
    return item ? int(item->page) : 0;
}

int SourehTextController::currentJuz() const
{
    const auto item = currentOrFirst();
    return item ? int(item->juz) : 0;
}

int SourehTextController::currentVerse() const
{
    const auto item = currentOrFirst();
    return item ? int(item->verse) : 0;
}

void SourehTextController::load()
{
    m_bloc->add(SourehTextStarted{m_soureh.ptr()});
}

void SourehTextController::previousSoureh()
{
    m_bloc->add(SourehTextPreviousClick{m_soureh.ptr()});
}

void SourehTextController::nextSoureh()
{
    m_bloc->add(SourehTextNextClick{m_soureh.ptr()});
}

void SourehTextController::chooseAye(int ayeNumber)
{
    // With no rows the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow. Otherwise the number is pulled into the list: in 7 rows, ayah 0 goes to row
    // 0 and ayah 9 to row 6.
    if (m_model.count() == 0)
        return;
    Q_EMIT scrollRequested(std::clamp(ayeNumber - 1, 0, m_model.count() - 1), jumpScrollMs);
}

void SourehTextController::chooseJuz(int juz)
{
    m_bloc->add(OnJuzChanged{juz});
}

void SourehTextController::choosePage(int page)
{
    const auto &items = m_model.items();
    // The first and last items give the surah's page span, which relies on the items being in page
    // order. A page outside it, or any page while the list is empty, goes to the bloc and ends in
    // a replaced reader.
    if (items.empty() || page < items.front()->page || page > items.back()->page) {
        m_bloc->add(OnPageChanged{page});
        return;
    }
    // Several ayahs can share a page, and the first match is the topmost. If that is verse 12, the
    // list scrolls to row 11. A page within the span that no item carries causes no scroll.
    const auto first = std::find_if(items.begin(), items.end(), [page](const SourehItemPtr &item) {
        return item->page == page;
    });
    if (first != items.end())
        Q_EMIT scrollRequested(std::clamp(int((*first)->verse) - 1, 0, m_model.count() - 1),
                               jumpScrollMs);
}

void SourehTextController::reportFullyVisible(int first, int last, bool scrolled)
{
    const int count = m_model.count();
    if (first < 0 || last < first || first >= count) {
        // Forgetting the range makes every row count as new at the next valid report, so its
        // topmost row becomes current if that report came from a scroll.
        m_visibleFirst = m_visibleLast = -1;
        return;
    }
    last = std::min(last, count - 1);
    // The topmost of the rows that were not fully visible at the last report.
    int newest = -1;
    // Scrolling down from [3, 6] to [5, 9] skips rows 5 and 6 and picks 7. Scrolling up from [5,
    // 9] to [3, 7] picks 3. A range inside the previous one yields no new row and keeps the
    // current ayah.
    for (int row = first; row <= last && newest < 0; ++row) {
        if (m_visibleFirst < 0 || row < m_visibleFirst || row > m_visibleLast)
            newest = row;
    }
    // Stored before the check on scrolled, so that rows revealed by a layout change already count
    // as seen at the next scroll.
    m_visibleFirst = first;
    m_visibleLast = last;
    if (newest < 0 || !scrolled)
        return;
    // Set apart from the index, because setCurrentIndex() returns early when the row is unchanged.
    // After a load the index may already be right while m_currentAye is still null, and leave()
    // records m_currentAye.
    m_currentAye = m_model.itemAt(newest);
    setCurrentIndex(newest);
}

void SourehTextController::settleAt(int row, int first, int last)
{
    const int count = m_model.count();
    if (first < 0 || first >= count) {
        m_visibleFirst = m_visibleLast = -1;
        return;
    }
    m_visibleFirst = first;
    m_visibleLast = std::min(last, count - 1);
    // The row jumped to wins even when it could not reach the top: row 6 with [2, 6] visible stays
    // 6. If it is not fully visible, as with row 3 and [4, 5], the first visible row is taken.
    const int current = row >= m_visibleFirst && row <= m_visibleLast ? row : m_visibleFirst;
    m_currentAye = m_model.itemAt(current);
    setCurrentIndex(current);
}

void SourehTextController::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    Q_EMIT currentChanged();
}

void SourehTextController::increaseFontSize()
{
    // The size before the step is tested, not the result: a click at 48 still gives 49, and only
    // from there do clicks do nothing. decreaseFontSize() mirrors this, going from 8 to 7 and no
    // further.
    if (m_fontSize > maxFontSize)
        return;
    stepFontSize(m_fontSize + 1);
}

void SourehTextController::decreaseFontSize()
{
    if (m_fontSize < minFontSize)
        return;
    stepFontSize(m_fontSize - 1);
}

void SourehTextController::resetFontSizeToDefault()
{
    stepFontSize(resetFontSize);
}

void SourehTextController::stepFontSize(double size)
{
    // Shown at once and saved at once, so a quick second click steps from this size.
    if (size != m_fontSize) {
        m_fontSize = size;
        Q_EMIT fontSizeChanged();
    }
    // The size is passed as a parameter, not captured: the lambda object dies at the end of this
    // statement, while parameters live on in the coroutine frame until the save completes.
    runDetached(
        [](double value) -> QCoro::Task<> {
            co_await settingRepository().saveFontSize(value);
        }(size),
        "saving the text size");
}

bool SourehTextController::requestDownloadAll()
{
    // Only asks; the guard is set in startDownloadAll(), so closing the language dialog without a
    // choice leaves nothing to undo.
    if (m_downloadAllRunning) {
        showSnackBar(downloadAllBusy);
        return false;
    }
    return true;
}

void SourehTextController::startDownloadAll(int language)
{
    if (m_downloadAllRunning || m_left)
        return;
    // Raised before the event is added, because onState() uses this flag to tell the progress of a
    // download-all from a file fetched for playback.
    setDownloadAllRunning(true);
    m_bloc->add(DownloadAllAudios{m_soureh.ptr(), m_model.items(), language == 2});
}

void SourehTextController::savePlayingSoundMode(int mode)
{
    // The mode is only stored here. Playback takes it up in readSettings(), when the notifier
    // signals the change.
    runDetached(saveMode(mode), "saving the playback mode");
}

void SourehTextController::savePlaybackChoices(int mode, int ayahRepeat, double pauseAfterAyah,
                                               bool playOn)
{
    m_playback.setAyahRepeat(ayahRepeat);
    m_playback.setPauseAfterAyah(pauseAfterAyah);
    m_playback.setPlayOn(playOn);
    // The options are read back from playback, so the values saved are the ones it holds after its
    // setters ran, not the raw arguments. The mode is passed straight through.
    runDetached(saveChoices(mode, m_playback.ayahRepeat(), m_playback.pauseAfterAyah(),
                            m_playback.playOn()),
                "saving the playback choices");
}

void SourehTextController::saveListening()
{
    // The three options are saved together, so changing one also rewrites the other two with
    // playback's present values.
    runDetached(
        saveOptions(m_playback.ayahRepeat(), m_playback.pauseAfterAyah(), m_playback.playOn()),
        "saving the listening options");
}

void SourehTextController::setAyahRepeat(int times)
{
    m_playback.setAyahRepeat(times);
    saveListening();
}

void SourehTextController::setPauseAfterAyah(double seconds)
{
    m_playback.setPauseAfterAyah(seconds);
    saveListening();
}

void SourehTextController::setPlayOn(bool on)
{
    m_playback.setPlayOn(on);
    saveListening();
}

int SourehTextController::rangeRepeat() const
{
    const PlaybackRange range = m_playback.range();
    // Surah id 0 marks the absence of a range. Since 0 also means repeating without end, callers
    // must look at rangeStart to tell the two apart.
    return range.surahId != 0 ? range.repeat : 0;
}

void SourehTextController::setRange(int firstAyah, int lastAyah, int repeat)
{
    if (!m_left)
        m_playback.setRange(firstAyah, lastAyah, repeat);
}

void SourehTextController::clearRange()
{
    if (!m_left)
        m_playback.clearRange();
}

void SourehTextController::setSleepMinutes(int minutes)
{
    if (!m_left)
        m_playback.setSleepMinutes(minutes);
}

void SourehTextController::leave()
{
    if (m_left)
        return;
    // Set first, so that signals raised during the teardown find the controls already closed, and
    // so that the destructor's call after an explicit leave() returns at once.
    m_left = true;
    // Null when the reader closes before any row became current, in which case nothing is added to
    // the recents.
    if (m_currentAye)
        runDetached(addRecent(m_currentAye), "adding the recent ayah");
    // Playback goes first because its request callback adds events to the bloc, which is closed
    // next.
    m_playback.dispose();
    m_bloc->close();
}

void SourehTextController::readSettings()
{
    const SettingChangeNotifier &settings = settingChangeNotifier();
    // Comparing first keeps a size that stepFontSize() has already shown from being signalled a
    // second time when the saved value is published.
    if (settings.fontSize() != m_fontSize) {
        m_fontSize = settings.fontSize();
        Q_EMIT fontSizeChanged();
    }
    if (settings.darkMode() != m_darkMode) {
        m_darkMode = settings.darkMode();
        Q_EMIT darkModeChanged();
    }
    m_playback.setMode(settings.playingSoundMode());
    m_playback.setAyahRepeat(int(settings.ayahRepeat()));
    m_playback.setPauseAfterAyah(settings.pauseAfterAyah());
    m_playback.setPlayOn(settings.playOn());
}

void SourehTextController::showStatus(ScreenStatus::Status status, const QString &message,
                                      bool replacing)
{
    // Stored before the status, since the status signal also announces this property.
    m_replacing = replacing;
    setStatus(status, message, true);
}

void SourehTextController::replaceBy(const SourehPtr &soureh, std::int64_t ayeNumber)
{
    showStatus(ScreenStatus::Loading, {}, true);
    Q_EMIT replaceRequested(SourehRef(soureh), int(ayeNumber));
}

void SourehTextController::setDownloadPercent(int percent)
{
    if (percent == m_downloadPercent)
        return;
    m_downloadPercent = percent;
    Q_EMIT downloadPercentChanged();
}

void SourehTextController::setDownloadAllRunning(bool running)
{
    if (running == m_downloadAllRunning)
        return;
    m_downloadAllRunning = running;
    Q_EMIT downloadAllRunningChanged();
}

void SourehTextController::onState(const SourehTextState &state)
{
    // There is no catch-all handler, so a new state type added to the variant needs its own lambda
    // here.
    std::visit(
        overloaded{
            [this](const SourehTextLoading &) { showStatus(ScreenStatus::Loading); },
            [this](const SourehTextSuccess &success) {
                m_model.setItems(success.items);
                m_playback.setItems(success.items);
                m_visibleFirst = m_visibleLast = -1;
                m_currentAye.reset();
                // Set to -1 so that the next call always signals: the row may be the same as
                // before, but its page, juz and verse come from the new items. The items must be
                // in the model by then, since initialRow() uses their count.
                m_currentIndex = -1;
                setCurrentIndex(initialRow());
                showStatus(ScreenStatus::Ready);
                // Sent last, when model, playback, current row and status all describe the new
                // list.
                Q_EMIT listReady();
            },
            [this](const SourehTextError &error) {
                m_playback.loadFailed();
                showStatus(ScreenStatus::Error,
                           error.exception ? error.exception->message : QString());
            },
            [this](const SourehTextChange &change) { replaceBy(change.soureh, 0); },
            [this](const SourehJuzChanged &juz) { replaceBy(juz.soureh, juz.ayeNumber); },
            [this](const SourehPageChanged &page) { replaceBy(page.soureh, page.ayeNumber); },
            [this](const DownloadingSound &downloading) {
                // Anything below -1 becomes -1, the value for no bar, while 42 stays 42.
                setDownloadPercent(int(std::max<std::int64_t>(-1, downloading.percent)));
                // A download-all reports its files the same way; they are not played.
                if (!m_downloadAllRunning)
                    setFetchingAudio(true);
            },
            [this](const PlayDownloadedSound &ready) {
                // The fetch is over, so its indicators are cleared before playback receives the
                // path.
                setDownloadPercent(-1);
                setFetchingAudio(false);
                m_playback.onPlayDownloadedSound(ready.path, ready.request);
            },
            [this](const SourehSoundSuccessAlert &alert) {
                // An alert that is not final shows its message but keeps the guard up, so a second
                // download-all stays barred.
                if (alert.finished)
                    setDownloadAllRunning(false);
                showSnackBar(alert.message);
            },
            [this](const SourehSoundError &error) {
                // A failed download-all frees its guard and leaves playback alone; a failed
                // playback request stops playback, unless a newer request has replaced it.
                bool show = true;
                if (error.operation == SoundOperation::DownloadAll) {
                    setDownloadAllRunning(false);
                } else {
                    setFetchingAudio(false);
                    // A false result suppresses the message as well, so the user is not told of a
                    // failure that no longer matters.
                    show = m_playback.onSoundError(error.request);
                }
                if (show)
                    showSnackBar(error.exception ? error.exception->message : QString());
            },
        },
        state);
}
