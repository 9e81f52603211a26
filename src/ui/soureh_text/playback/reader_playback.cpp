#include "ui/soureh_text/playback/reader_playback.h"

#include "common/logging.h"
#include "data/audio_files.h"
#include "platform/audio_player.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"
#include "ui/soureh_text/playback/playback_state.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

// The reader whose playback the shared values show: the one the user last started.
const ReaderPlayback *g_owner = nullptr;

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
                               QObject *parent)
    : QObject(parent), m_playSound(std::move(playSound)), m_playerFactory(std::move(playerFactory))
{
    m_watchdog.setInterval(1000);
    connect(&m_watchdog, &QTimer::timeout, this, &ReaderPlayback::checkProgress);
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
}

void ReaderPlayback::setItems(std::vector<SourehItemPtr> items)
{
    m_items = std::move(items);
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
    const PlaybackState &state = playbackState();
    const bool here = ownsValues() && state.playingSurahId() == (m_soureh ? m_soureh->id : 0);
    const qint64 index = here && state.playingAyeIndex() >= 0 ? state.playingAyeIndex() : 0;
    longPress(std::clamp<qint64>(index + delta, 0, itemCount() - 1));
}

void ReaderPlayback::stop()
{
    if (m_disposed || !ownsValues())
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
    PlaybackState &state = playbackState();
    takeValues();
    state.setPlaying(true);
    setPlayingAye(row);
    state.setPlayingIndex(row);
    setTranslation(startsWithTranslation());
    request(row);
}

void ReaderPlayback::playStopClicked()
{
    if (m_disposed || m_items.empty())
        return;
    PlaybackState &state = playbackState();
    qint64 index =
        state.playingSurahId() == (m_soureh ? m_soureh->id : 0) ? state.playingAyeIndex() : -1;
    if (index < 0 || index >= itemCount())
        index = 0;
    takeValues();
    setPlayingAye(index);
    state.setPlaying(!state.playing());
    state.setPlayingIndex(index);
    setTranslation(startsWithTranslation());
    // Switching off also asks for the file: its answer pauses the player.
    request(index);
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
    // The same step as nextFile(), without taking it: the file the mode needs after this one.
    qint64 index = playbackState().playingAyeIndex();
    const bool advance = m_mode == 1 || m_mode == 2 || (m_mode == 3 && m_isTranslation)
                         || (m_mode == 4 && !m_isTranslation);
    if (advance)
        ++index;
    const bool isTranslation = m_mode <= 2 ? m_mode == 2 : !m_isTranslation;
    if (index < 0 || index >= itemCount() || !m_playSound)
        return;
    m_playSound(m_items[static_cast<std::size_t>(index)], isTranslation, 0, true);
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
    ++m_playerGeneration;
    m_player->setSpeed(m_speed);
    connect(m_player.get(), &PlaybackPlayer::completion, this, &ReaderPlayback::onCompletion);
    connect(m_player.get(), &PlaybackPlayer::failed, this, &ReaderPlayback::onPlayerFailed);
    return true;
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
    qint64 index = state.playingAyeIndex();
    if (index < 0 || index >= count) {
        releasePlayer();
        setTranslation(false);
        state.setPlayingAyeIndex(-1);
        return;
    }
    // The flag always names the language of the file requested, so a mode saved
    // mid-surah neither repeats nor skips a file.
    const bool advance = m_mode == 1 || m_mode == 2 || (m_mode == 3 && m_isTranslation)
                         || (m_mode == 4 && !m_isTranslation);
    if (advance)
        ++index;
    setTranslation(m_mode <= 2 ? m_mode == 2 : !m_isTranslation);
    if (index < count) {
        setPlayingAye(index);
        request(index);
        return;
    }
    releasePlayer();
    state.setPlayingAyeIndex(-1);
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
    m_disposed = true;
    disarmWatchdog();
    if (m_player)
        disconnect(m_player.get(), nullptr, this, nullptr);
    if (ownsValues()) {
        playbackState().setPlayingIndex(-1);
        playbackState().setPlaying(false);
        g_owner = nullptr;
    }
    dropPlayer();
}
