#include "ui/soureh_text/playback/reader_playback.h"

#include "common/logging.h"
#include "data/audio_files.h"
#include "platform/audio_player.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"
#include "ui/soureh_text/playback/playback_state.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The reader whose playback the shared values show: the one the user last started.
const ReaderPlayback *g_owner = nullptr;
// A play on under way: the surah whose reader is to start at its first ayah (0: none), and
// that reader once it exists.
qint64 g_playOnSurah = 0;
const ReaderPlayback *g_heir = nullptr;

// A released player still has to be stopped; the reader may be gone by then, and the
// release may come from inside one of the player's own signals, so the player is freed
// from the event loop.
QCoro::Task<> stopAndFree(std::unique_ptr<PlaybackPlayer> player)
{
    try {
        co_await player->stop();
    } catch (const std::exception &e) {
        qCWarning(lcPlayback, "stopping the audio player failed: %s", e.what());
    }
    player->release();
    player.release()->deleteLater();
}

} // namespace

QString ReaderPlayback::unplayableMessage()
{
    return SourehTextBloc::unknownSoundError;
}

QString ReaderPlayback::noOutputMessage()
{
    return QStringLiteral("دستگاه پخش صدا در دسترس نیست");
}

ReaderPlayback::ReaderPlayback(PlaySoundSender playSound, PlaybackPlayerFactory playerFactory,
                               QObject *parent, PlaybackClock &clock)
    : QObject(parent), m_playSound(std::move(playSound)), m_playerFactory(std::move(playerFactory)),
      m_clock(clock)
{
    m_watchdog.setInterval(1000);
    connect(&m_watchdog, &QTimer::timeout, this, &ReaderPlayback::checkProgress);
    PlaybackState &state = playbackState();
    connect(&state, &PlaybackState::rangeChanged, this, [this] {
        if (!m_disposed)
            Q_EMIT rangeChanged();
    });
    // A timer that ran out while playing waits for the end of the ayah; stopped sooner by
    // hand, it has nothing left to do.
    connect(&state, &PlaybackState::playingChanged, this, [this] {
        if (!m_disposed && !playbackState().playing() && sleepIsUp())
            playbackState().setSleep(0, {});
    });
    connect(&state, &PlaybackState::sleepChanged, this, [this] {
        if (m_disposed)
            return;
        armSleepTick();
        Q_EMIT sleepChanged();
        Q_EMIT sleepRemainingChanged();
    });
    armSleepTick();
}

ReaderPlayback::~ReaderPlayback()
{
    dispose();
}

bool ReaderPlayback::ownsValues() const
{
    return g_owner == this;
}

bool ReaderPlayback::isOn() const
{
    return ownsValues() && playbackState().playing();
}

void ReaderPlayback::takeValues()
{
    g_owner = this;
}

void ReaderPlayback::setSurah(SourehPtr soureh)
{
    m_soureh = std::move(soureh);
    PlaybackState &state = playbackState();
    if (m_soureh && !state.playing() && state.playingSurahId() != m_soureh->id)
        state.setPlayingAyeIndex(-1);
    if (g_heir == this)
        g_heir = nullptr;
    if (!m_disposed && m_soureh && g_playOnSurah == m_soureh->id && !g_heir)
        g_heir = this;
    if (!m_disposed)
        Q_EMIT rangeChanged(); // range() is this surah's
}

void ReaderPlayback::setItems(std::vector<SourehItemPtr> items)
{
    m_items = std::move(items);
    if (m_disposed || g_heir != this)
        return;
    if (m_items.empty()) {
        loadFailed();
        return;
    }
    g_heir = nullptr;
    g_playOnSurah = 0;
    if (playbackState().playing())
        longPress(0);
}

void ReaderPlayback::loadFailed()
{
    // The reader a play on waits for, or the one that handed over and whose next surah
    // could not be found.
    const bool giver = ownsValues() && g_playOnSurah != 0 && !g_heir;
    if (g_heir != this && !giver)
        return;
    callOffPlayOn();
    // Nothing plays between two readers; only the values are left to switch off.
    if (!g_owner || giver) {
        playbackState().setPlayingIndex(-1);
        playbackState().setPlaying(false);
    }
}

bool ReaderPlayback::callOffPlayOn()
{
    if (g_playOnSurah == 0)
        return false;
    g_playOnSurah = 0;
    g_heir = nullptr;
    return true;
}

void ReaderPlayback::setAyahRepeat(int times)
{
    times = times < 0 ? 1 : std::min(times, maxRepeat);
    if (times == m_ayahRepeat)
        return;
    m_ayahRepeat = times;
    Q_EMIT ayahRepeatChanged();
}

void ReaderPlayback::setPauseAfterAyah(double seconds)
{
    if (seconds != pauseAsLongAsAyah)
        seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, maxPauseSeconds) : 0.0;
    if (seconds == m_pauseAfterAyah)
        return;
    m_pauseAfterAyah = seconds;
    Q_EMIT pauseAfterAyahChanged();
}

void ReaderPlayback::setPlayOn(bool on)
{
    if (on == m_playOn)
        return;
    m_playOn = on;
    Q_EMIT playOnChanged();
}

void ReaderPlayback::setRange(qint64 firstAyah, qint64 lastAyah, int repeat)
{
    if (m_disposed || !m_soureh)
        return;
    const qint64 count = m_soureh->verse > 0 ? m_soureh->verse : itemCount();
    if (count < 1)
        return;
    const qint64 first = std::clamp<qint64>(firstAyah, 1, count);
    const qint64 last = std::clamp<qint64>(lastAyah, first, count);
    setProgress(m_repetition, 1);
    playbackState().setRange(
        {m_soureh->id, first, last, repeat < 0 ? 1 : std::min(repeat, maxRepeat)});
}

void ReaderPlayback::clearRange()
{
    if (!m_disposed)
        playbackState().setRange({});
}

PlaybackRange ReaderPlayback::range() const
{
    const PlaybackRange &range = playbackState().range();
    return m_soureh && range.surahId == m_soureh->id ? range : PlaybackRange{};
}

std::optional<std::pair<qint64, qint64>> ReaderPlayback::rangeIndexes() const
{
    const PlaybackRange here = range();
    if (here.surahId == 0 || m_items.empty())
        return std::nullopt;
    // The rows of a surah are its ayahs in order.
    const qint64 first = std::clamp<qint64>(here.first - 1, 0, itemCount() - 1);
    return std::pair{first, std::clamp<qint64>(here.last - 1, first, itemCount() - 1)};
}

void ReaderPlayback::setSleepMinutes(int minutes)
{
    if (m_disposed)
        return;
    if (minutes <= 0)
        playbackState().setSleep(0, {});
    else
        playbackState().setSleep(minutes, m_clock.now() + std::chrono::minutes(minutes));
}

bool ReaderPlayback::sleepIsUp() const
{
    const PlaybackState &state = playbackState();
    return state.sleepMinutes() > 0 && m_clock.now() >= state.sleepDeadline();
}

int ReaderPlayback::sleepRemainingSeconds() const
{
    const PlaybackState &state = playbackState();
    if (state.sleepMinutes() <= 0)
        return 0;
    const qint64 left = (state.sleepDeadline() - m_clock.now()).count();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

void ReaderPlayback::armSleepTick()
{
    m_sleepTick.reset();
    if (m_disposed || playbackState().sleepMinutes() <= 0)
        return;
    // At the moment the rounded-up seconds change, so a countdown never shows a second twice.
    const qint64 left = (playbackState().sleepDeadline() - m_clock.now()).count();
    const qint64 wait = left <= 0 ? 0 : (left % 1000 == 0 ? 1000 : left % 1000);
    m_sleepTick = m_clock.callAfter(std::chrono::milliseconds(wait), [this] { onSleepTick(); });
}

void ReaderPlayback::onSleepTick()
{
    m_sleepTick.reset();
    Q_EMIT sleepRemainingChanged();
    if (!sleepIsUp()) {
        armSleepTick();
        return;
    }
    // Playing, it ends at the end of the ayah (nextFile()); otherwise there is nothing to stop.
    if (!playbackState().playing())
        playbackState().setSleep(0, {});
}

void ReaderPlayback::setProgress(int repetition, int pass)
{
    if (repetition == m_repetition && pass == m_rangePass)
        return;
    m_repetition = repetition;
    m_rangePass = pass;
    Q_EMIT progressChanged();
}

void ReaderPlayback::restartCounts()
{
    m_repetitionPlayed = {};
    setProgress(1, 1);
}

void ReaderPlayback::cancelPause()
{
    if (!m_pause)
        return;
    m_pause.reset();
    Q_EMIT progressChanged();
}

void ReaderPlayback::setMode(qint64 playingSoundMode)
{
    // Any other value would never advance: the two files of one ayah would alternate.
    const qint64 mode = playingSoundMode >= 1 && playingSoundMode <= 4 ? playingSoundMode : 1;
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void ReaderPlayback::setTranslation(bool translation)
{
    if (translation == m_isTranslation)
        return;
    m_isTranslation = translation;
    Q_EMIT languageChanged();
}

void ReaderPlayback::step(int delta)
{
    if (m_disposed || m_items.empty())
        return;
    callOffPlayOn();
    const PlaybackState &state = playbackState();
    const bool here = ownsValues() && state.playingSurahId() == (m_soureh ? m_soureh->id : 0);
    const qint64 index = here && state.playingAyeIndex() >= 0 ? state.playingAyeIndex() : 0;
    longPress(std::clamp<qint64>(index + delta, 0, itemCount() - 1));
}

void ReaderPlayback::stop()
{
    if (m_disposed)
        return;
    if (callOffPlayOn() && !ownsValues()) {
        // Between two readers nothing plays; only the values are left to switch off.
        PlaybackState &state = playbackState();
        state.setPlayingIndex(-1);
        state.setPlaying(false);
        state.setPlayingAyeIndex(-1);
        return;
    }
    if (!ownsValues())
        return;
    // Answers to the requests made so far find a newer request and are dropped.
    m_latestRequest = ++m_requestCounter;
    releasePlayer();
    playbackState().setPlayingAyeIndex(-1);
}

QString ReaderPlayback::speedText(double speed)
{
    QString text = QString::number(speed, 'f', 2);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text + QLatin1Char('X');
}

void ReaderPlayback::setPlayingAye(qint64 index)
{
    // The surah first: whoever the index's change notifies reads the pair as it now is.
    PlaybackState &state = playbackState();
    state.setPlayingSurahId(m_soureh ? m_soureh->id : 0);
    state.setPlayingAyeIndex(index);
}

void ReaderPlayback::longPress(qint64 row)
{
    if (m_disposed || row < 0 || row >= itemCount())
        return;
    callOffPlayOn();
    PlaybackState &state = playbackState();
    restartCounts();
    takeValues();
    state.setPlaying(true);
    setPlayingAye(row);
    state.setPlayingIndex(row);
    setTranslation(startsWithTranslation());
    request(row);
    warmPlayer();
}

void ReaderPlayback::playStopClicked()
{
    if (m_disposed)
        return;
    PlaybackState &state = playbackState();
    if (callOffPlayOn() && !ownsValues()) {
        // The next surah's reader before its list: playback is on only in name; the click
        // switches it off.
        state.setPlayingIndex(-1);
        state.setPlaying(false);
        return;
    }
    if (m_items.empty())
        return;
    qint64 index =
        state.playingSurahId() == (m_soureh ? m_soureh->id : 0) ? state.playingAyeIndex() : -1;
    if (index < 0 || index >= itemCount())
        index = 0;
    const bool on = !state.playing();
    if (const auto bounds = rangeIndexes();
        on && bounds && (index < bounds->first || index > bounds->second))
        index = bounds->first;
    restartCounts();
    takeValues();
    setPlayingAye(index);
    state.setPlaying(on);
    state.setPlayingIndex(index);
    setTranslation(startsWithTranslation());
    // Switching off also asks for the file: its answer pauses the player.
    request(index);
    warmPlayer();
}

void ReaderPlayback::speedClicked()
{
    const double next = m_speed + 0.25;
    setSpeed(next > 2.5 ? 1.0 : next);
}

void ReaderPlayback::speedLongPressed()
{
    setSpeed(1.0);
}

void ReaderPlayback::setSpeed(double speed)
{
    if (m_player)
        m_player->setSpeed(speed);
    if (m_speed == speed)
        return;
    m_speed = speed;
    Q_EMIT speedChanged();
}

void ReaderPlayback::request(qint64 index)
{
    m_latestRequest = ++m_requestCounter;
    // Whatever plays now is no longer what playback waits for.
    disarmWatchdog();
    cancelPause();
    m_fileStarted.reset();
    if (m_playSound)
        m_playSound(m_items[static_cast<std::size_t>(index)], m_isTranslation, m_latestRequest,
                    false);
}

void ReaderPlayback::onPlayDownloadedSound(const QString &path, quint64 request)
{
    if (m_disposed || request != m_latestRequest)
        return;
    handleReady(path, request);
}

bool ReaderPlayback::onSoundError(quint64 request)
{
    if (m_disposed || request != m_latestRequest)
        return false;
    // The playing ayah stays, so the next play asks for the same file again.
    releasePlayer();
    return true;
}

QCoro::Task<> ReaderPlayback::handleReady(QString path, quint64 request)
{
    if (!isOn()) {
        co_await silence();
        co_return;
    }
    if (!ensurePlayer())
        co_return;
    QPointer<ReaderPlayback> self(this);
    PlaybackPlayer *player = m_player.get();
    const quint64 generation = m_playerGeneration;
    // Awaited from the open on: a short file may end before the open's continuation runs.
    m_playingRequest = request;
    m_playingPath = path;
    m_awaitingEnd = true;
    // The open starts the file.
    m_fileStarted = m_clock.now();
    QString error;
    bool noOutput = false;
    try {
        co_await player->open(path);
    } catch (const AudioOutputError &e) {
        error = QString::fromUtf8(e.what());
        noOutput = true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // The reader may have gone, released this player, or moved on while the file opened.
    if (!self || m_disposed || generation != m_playerGeneration)
        co_return;
    if (!isOn()) {
        co_await silence();
        co_return;
    }
    // A newer request replaces this file; that includes the request for the next file
    // when this one has already ended.
    if (request != m_latestRequest)
        co_return;
    if (!error.isEmpty()) {
        if (noOutput) {
            fail(error, noOutputMessage());
        } else {
            audio::setAside(path);
            fail(error, unplayableMessage());
        }
        co_return;
    }
    if (!m_awaitingEnd)
        co_return; // ended already; play() would start it again
    player->play();
    const qint64 row = playbackState().playingAyeIndex();
    armWatchdog();
    playbackState().setPlayingIndex(row);
    Q_EMIT scrollToRow(row, followScrollMs);
    prefetchNext();
}

void ReaderPlayback::prefetchNext()
{
    // The same step as nextFile(), without taking it: the file needed after this one.
    const Cursor now = cursor();
    const Step next = following(now);
    if (next.then == Then::RangeEnd || next.then == Then::SurahEnd || !m_playSound)
        return;
    if (next.at.index == now.index && next.at.translation == now.translation)
        return; // the file in play, again
    if (next.at.index < 0 || next.at.index >= itemCount())
        return;
    m_playSound(m_items[static_cast<std::size_t>(next.at.index)], next.at.translation, 0, true);
}

QCoro::Task<> ReaderPlayback::silence()
{
    if (ownsValues() || !playbackState().playing())
        playbackState().setPlayingIndex(-1);
    if (m_player && m_player->isPlaying())
        co_await m_player->pause();
}

bool ReaderPlayback::ensurePlayer()
{
    if (m_player)
        return true;
    QString why = QStringLiteral("no audio player");
    try {
        if (m_playerFactory)
            m_player = m_playerFactory();
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!m_player) {
        fail(why, unplayableMessage());
        return false;
    }
    adoptPlayer(std::move(m_player));
    return true;
}

void ReaderPlayback::adoptPlayer(std::unique_ptr<PlaybackPlayer> player)
{
    m_player = std::move(player);
    ++m_playerGeneration;
    m_player->setSpeed(m_speed);
    connect(m_player.get(), &PlaybackPlayer::completion, this, &ReaderPlayback::onCompletion);
    connect(m_player.get(), &PlaybackPlayer::failed, this, &ReaderPlayback::onPlayerFailed);
}

void ReaderPlayback::warmPlayer()
{
    if (m_player || m_disposed || !m_playerFactory || !isOn())
        return;
    std::unique_ptr<PlaybackPlayer> player;
    try {
        player = m_playerFactory();
    } catch (const std::exception &) {
        return;
    }
    if (player)
        adoptPlayer(std::move(player));
}

bool ReaderPlayback::awaitingEndOfLatest() const
{
    return !m_disposed && m_awaitingEnd && m_playingRequest == m_latestRequest;
}

void ReaderPlayback::onCompletion(bool completed)
{
    if (!completed || !awaitingEndOfLatest())
        return;
    disarmWatchdog();
    nextFile();
}

void ReaderPlayback::onPlayerFailed(const QString &message)
{
    if (!awaitingEndOfLatest())
        return;
    if (AudioPlayer::isOutputFailure(message)) {
        fail(message, noOutputMessage());
        return;
    }
    audio::setAside(m_playingPath);
    fail(message, unplayableMessage());
}

ReaderPlayback::Cursor ReaderPlayback::cursor() const
{
    return {playbackState().playingAyeIndex(), m_isTranslation, m_repetition, m_rangePass};
}

ReaderPlayback::Step ReaderPlayback::following(const Cursor &at) const
{
    // The flag always names the language of the file requested, so a mode saved
    // mid-surah neither repeats nor skips a file.
    const bool repetitionDone = m_mode == 1 || m_mode == 2 || (m_mode == 3 && at.translation)
                                || (m_mode == 4 && !at.translation);
    if (!repetitionDone)
        return {Then::File, {at.index, !at.translation, at.repetition, at.pass}};
    const bool first = startsWithTranslation();
    if (m_ayahRepeat == 0 || at.repetition < m_ayahRepeat)
        return {Then::Repetition, {at.index, first, at.repetition + 1, at.pass}};
    if (const auto bounds = rangeIndexes(); bounds && at.index == bounds->second) {
        const int repeat = range().repeat;
        if (repeat == 0 || at.pass < repeat)
            return {Then::Repetition, {bounds->first, first, 1, at.pass + 1}};
        return {Then::RangeEnd, at};
    }
    if (at.index + 1 < itemCount())
        return {Then::Repetition, {at.index + 1, first, 1, at.pass}};
    return {Then::SurahEnd, at};
}

bool ReaderPlayback::endsSession(const Step &step) const
{
    if (step.then == Then::RangeEnd)
        return true;
    return step.then == Then::SurahEnd && (!m_playOn || !m_soureh || m_soureh->id >= 114);
}

std::chrono::milliseconds ReaderPlayback::pauseLength() const
{
    if (m_pauseAfterAyah == pauseAsLongAsAyah)
        return m_repetitionPlayed;
    return std::chrono::milliseconds(std::llround(std::max(0.0, m_pauseAfterAyah) * 1000));
}

void ReaderPlayback::nextFile()
{
    const qint64 count = itemCount();
    if (count == 0)
        return;
    PlaybackState &state = playbackState();
    if (!isOn()) {
        // Switched off, or another reader took over: nothing more is asked for.
        if (ownsValues())
            state.setPlayingIndex(-1);
        return;
    }
    const qint64 index = state.playingAyeIndex();
    if (index < 0 || index >= count) {
        releasePlayer();
        setTranslation(false);
        state.setPlayingAyeIndex(-1);
        return;
    }
    if (m_fileStarted)
        m_repetitionPlayed += m_clock.now() - *std::exchange(m_fileStarted, std::nullopt);
    const Step step = following(cursor());
    if (step.then != Then::File) {
        if (sleepIsUp() || endsSession(step)) {
            endSession();
            return;
        }
        if (const auto pause = pauseLength(); pause.count() > 0) {
            m_pause = m_clock.callAfter(pause, [this] { afterPause(); });
            Q_EMIT progressChanged();
            return;
        }
    }
    take(step);
}

void ReaderPlayback::afterPause()
{
    cancelPause();
    if (!isOn())
        return;
    // Looked at again: the options may have changed during the pause, and the sleep timer
    // may have run out.
    const Step step = following(cursor());
    if (sleepIsUp() || endsSession(step)) {
        endSession();
        return;
    }
    take(step);
}

void ReaderPlayback::take(const Step &step)
{
    if (step.then == Then::SurahEnd) {
        handOver();
        return;
    }
    if (step.then != Then::File)
        m_repetitionPlayed = {};
    setProgress(step.at.repetition, step.at.pass);
    setTranslation(step.at.translation);
    setPlayingAye(step.at.index);
    request(step.at.index);
}

void ReaderPlayback::endSession()
{
    PlaybackState &state = playbackState();
    if (sleepIsUp()) {
        // As the user's switch-off leaves it: play resumes at the ayah heard last.
        state.setSleep(0, {});
        releasePlayer();
        return;
    }
    releasePlayer();
    setTranslation(startsWithTranslation());
    state.setPlayingAyeIndex(-1);
}

void ReaderPlayback::handOver()
{
    // Playback stays on while the next surah's reader loads; this reader gives its player up
    // and keeps the values until it is left (dispose()).
    g_playOnSurah = m_soureh->id + 1;
    g_heir = nullptr;
    disarmWatchdog();
    playbackState().setPlayingIndex(-1);
    dropPlayer();
    Q_EMIT playOnRequested(g_playOnSurah);
}

void ReaderPlayback::setWatchdog(std::chrono::milliseconds interval,
                                 std::chrono::milliseconds stallLimit)
{
    m_watchdog.setInterval(interval);
    m_stallLimit = stallLimit;
}

void ReaderPlayback::armWatchdog()
{
    m_lastPosition = -1;
    m_idleChecks = 0;
    m_sinceAdvance.start();
    m_watchdog.start();
}

void ReaderPlayback::disarmWatchdog()
{
    m_awaitingEnd = false;
    m_watchdog.stop();
}

void ReaderPlayback::checkProgress()
{
    if (!awaitingEndOfLatest() || !m_player || !isOn()) {
        disarmWatchdog();
        return;
    }
    if (m_player->isIdle()) {
        // Seen twice in a row, so an end event that is merely on its way is not doubled.
        if (++m_idleChecks >= 2) {
            disarmWatchdog();
            nextFile();
        }
        return;
    }
    m_idleChecks = 0;
    const double position = m_player->position();
    if (position > m_lastPosition) {
        m_lastPosition = position;
        m_sinceAdvance.restart();
    } else if (m_sinceAdvance.elapsed() >= m_stallLimit.count()) {
        fail(QStringLiteral("%1 stopped advancing at %2 s").arg(m_playingPath).arg(position),
             unplayableMessage());
    }
}

void ReaderPlayback::fail(const QString &why, const QString &message)
{
    qCWarning(lcPlayback, "playback failed: %s", qPrintable(why));
    const bool shown = ownsValues();
    releasePlayer();
    if (shown)
        Q_EMIT playbackFailed(message);
}

void ReaderPlayback::releasePlayer()
{
    disarmWatchdog();
    cancelPause();
    if (ownsValues()) {
        playbackState().setPlayingIndex(-1);
        playbackState().setPlaying(false);
    }
    dropPlayer();
}

void ReaderPlayback::dropPlayer()
{
    if (!m_player)
        return;
    std::unique_ptr<PlaybackPlayer> player = std::move(m_player);
    ++m_playerGeneration;
    disconnect(player.get(), nullptr, this, nullptr);
    stopAndFree(std::move(player));
}

void ReaderPlayback::dispose()
{
    if (m_disposed)
        return;
    // A reader that a play on waits for, left before its list came: the play on ends here.
    loadFailed();
    m_disposed = true;
    disarmWatchdog();
    m_pause.reset();
    m_sleepTick.reset();
    if (m_player)
        disconnect(m_player.get(), nullptr, this, nullptr);
    if (ownsValues()) {
        g_owner = nullptr;
        // Handed over to the next surah's reader, which exists by now, or switched off.
        if (g_playOnSurah == 0 || !g_heir) {
            callOffPlayOn();
            playbackState().setPlayingIndex(-1);
            playbackState().setPlaying(false);
        }
    }
    dropPlayer();
}
