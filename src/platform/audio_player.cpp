/*
 * Plays one file at a time through a libmpv handle and reports by signals and coroutine results.
 * Commands go straight to the engine; its events return through a wakeup callback that queues
 * drainEvents() on the player's thread, where handleEvent() updates the state. Each load has a
 * playlist entry id: m_currentEntry is the one the player wants, m_engineEntry the one the engine
 * is working on, and events of other entries do not change the playing state. open() waits on a
 * promise filed under its id until settleOpen() or settleAllOpens() completes it. After release()
 * the handle is null and nothing can be opened again.
 */
#include "platform/audio_player.h"

#include "platform/mpv_library.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QMetaObject>

#include <clocale>
#include <cmath>
#include <vector>

namespace {

QString &audioOutputSetting()
{
    static QString ao;
    return ao;
}

// libmpv parses numbers with the C library and refuses to start under a locale whose
// decimal separator is not '.'; Qt applies the user's locale when it starts.
void useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

// Begins the message of a file that failed for want of an audio output.
QString outputFailure()
{
    // The prefix is also the test by which open() and isOutputFailure() recognise this case, so it
    // must stay at the very start of the message.
    return QStringLiteral("no audio output: ");
}

QString mpvError(int code)
{
    return QString::fromUtf8(mpv_error_string(code));
}

// Audio only, no user configuration, no scripts, no network helpers.
mpv_handle *createEngine(QString *error)
{
    // Waits for start-up's loading if it is still under way.
    try {
        mpvlib::load();
    } catch (const mpvlib::LibraryError &e) {
        *error = QString::fromUtf8(e.what());
        return nullptr;
    }
    useCNumericLocale();
    mpv_handle *h = mpv_create();
    if (!h) {
        *error = QStringLiteral("mpv_create returned no handle");
        return nullptr;
    }
    struct Option {
        const char *name;
        QByteArray value;
        bool required;
    };
    // These must be set before mpv_initialize. "idle" keeps the engine alive with no file loaded,
    // and "keep-open" off lets a finished file end instead of pausing at its end, which
    // completion(true) relies on. A library built without some feature may reject an option marked
    // false; that is passed over.
    const std::vector<Option> options = {
        {"config", "no", true},
        {"load-scripts", "no", true},
        {"video", "no", true},
        {"audio-display", "no", false},
        {"idle", "yes", true},
        {"keep-open", "no", true},
        {"ytdl", "no", false},
        {"load-stats-overlay", "no", false},
        {"load-osd-console", "no", false},
        {"load-auto-profiles", "no", false},
        {"input-default-bindings", "no", false},
        {"terminal", "no", false},
    };
    for (const auto &option : options) {
        const int rc = mpv_set_option_string(h, option.name, option.value.constData());
        if (rc < 0 && option.required) {
            *error = QStringLiteral("option %1: %2").arg(QLatin1String(option.name), mpvError(rc));
            mpv_terminate_destroy(h);
            return nullptr;
        }
    }
    const QString ao = audioOutputSetting();
    if (!ao.isEmpty()) {
        const int rc = mpv_set_option_string(h, "ao", ao.toUtf8().constData());
        if (rc < 0) {
            *error = QStringLiteral("audio output %1: %2").arg(ao, mpvError(rc));
            mpv_terminate_destroy(h);
            return nullptr;
        }
    }
    const int rc = mpv_initialize(h);
    if (rc < 0) {
        *error = QStringLiteral("mpv_initialize: %1").arg(mpvError(rc));
        mpv_terminate_destroy(h);
        return nullptr;
    }
    return h;
}

} // namespace

bool AudioPlayer::isOutputFailure(const QString &message)
{
    return message.startsWith(outputFailure());
}

void AudioPlayer::setAudioOutput(const QString &ao)
{
    // Read once, when a player is constructed, so a change affects later players only. An empty
    // name leaves the choice to the engine.
    audioOutputSetting() = ao;
}

QString AudioPlayer::audioOutput()
{
    return audioOutputSetting();
}

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent)
{
    // A failure throws, so a constructed player starts with a handle; a null one later means that
    // it was released.
    QString error;
    m_handle = createEngine(&error);
    if (!m_handle)
        throw AudioPlayerError("audio engine unavailable: " + error.toStdString());
    // Called on the engine's threads: only hop onto ours, once per burst of events.
    mpv_set_wakeup_callback(
        m_handle,
        [](void *self) {
            auto *player = static_cast<AudioPlayer *>(self);
            if (player->m_drainQueued.exchange(true))
                return;
            QMetaObject::invokeMethod(player, &AudioPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

AudioPlayer::~AudioPlayer()
{
    release();
}

void AudioPlayer::release()
{
    if (!m_handle)
        return;
    // Waiting opens are settled with an empty error: their coroutines return normally instead of
    // throwing.
    settleAllOpens({});
    // After this returns the engine calls no more wakeups, so no hop can outlive us.
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    mpv_terminate_destroy(m_handle);
    m_handle = nullptr;
    m_currentEntry = 0;
    m_engineEntry = 0;
    m_loaded = false;
    setPlaying(false);
}

std::int64_t AudioPlayer::startLoad(const QString &path)
{
    // An absolute path keeps the engine from reading the name as a protocol or option.
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    // Pause belongs to the engine, not to the file, so without this the new file would load
    // paused.
    if (m_paused) {
        int no = 0;
        mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &no);
        m_paused = false;
    }
    const char *args[] = {"loadfile", file.constData(), "replace", nullptr};
    mpv_node result;
    const int rc = mpv_command_ret(m_handle, args, &result);
    if (rc < 0)
        throw AudioPlayerError("cannot open " + file.toStdString() + ": " + mpv_error_string(rc));
    // Stays 0 if the reply carries no entry id, which is then treated as a refusal.
    std::int64_t entry = 0;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list *map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            if (qstrcmp(map->keys[i], "playlist_entry_id") == 0
                && map->values[i].format == MPV_FORMAT_INT64)
                entry = map->values[i].u.int64;
        }
    }
    // The caller owns the reply's contents; they are freed before the check below can throw.
    mpv_free_node_contents(&result);
    if (entry <= 0)
        throw AudioPlayerError("the audio engine did not accept " + file.toStdString());

    // Whatever was current is replaced: its late events must not count.
    settleAllOpens({});
    // Reached only after the engine accepted the file, so an exception above leaves the former
    // entry current and its open() waiting.
    m_currentEntry = entry;
    m_loaded = false;
    setPlaying(false);
    m_lastPath = QString::fromUtf8(file);
    return entry;
}

QCoro::Task<> AudioPlayer::open(const QString &path)
{
    // A normal return does not prove that this file plays: a newer load, stop() or release() also
    // settles the wait with an empty error.
    if (!m_handle)
        throw AudioPlayerError("the player was released");
    Q_EMIT completion(false);
    if (!m_handle) // a listener released the player
        co_return;
    const std::int64_t entry = startLoad(path);
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> settled = promise->future();
    // Filed only after startLoad(), which settles everything in the map and would otherwise end
    // this wait too.
    m_pendingOpens.emplace(entry, std::move(promise));
    const QString error = co_await settled;
    if (error.startsWith(outputFailure()))
        throw AudioOutputError(error.toStdString());
    if (!error.isEmpty())
        throw AudioPlayerError(error.toStdString());
}

void AudioPlayer::play()
{
    if (!m_handle)
        return;
    // Nothing is current after an end, an error or stop(), so the last file is loaded again from
    // its start. There is no waiting caller, so a failure goes out as a signal.
    if (m_currentEntry == 0) {
        if (m_lastPath.isEmpty())
            return;
        try {
            startLoad(m_lastPath);
        } catch (const AudioPlayerError &e) {
            Q_EMIT errorOccurred(QString::fromUtf8(e.what()));
        }
        return;
    }
    int no = 0;
    mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &no);
    m_paused = false;
    // A file still loading is announced later, by MPV_EVENT_PLAYBACK_RESTART.
    if (m_loaded)
        setPlaying(true);
}

QCoro::Task<> AudioPlayer::pause()
{
    if (!m_handle)
        co_return;
    int yes = 1;
    const int rc = mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &yes);
    if (rc < 0)
        throw AudioPlayerError(std::string("cannot pause: ") + mpv_error_string(rc));
    // Also remembered for a file still loading: when its restart event comes, it is not announced
    // as playing.
    m_paused = true;
    setPlaying(false);
}

QCoro::Task<> AudioPlayer::stop()
{
    if (!m_handle)
        co_return;
    // Cleared before the command, so the stopped file's end event no longer matches and emits no
    // completion. m_lastPath stays, which lets play() start over.
    m_currentEntry = 0;
    m_loaded = false;
    settleAllOpens({});
    setPlaying(false);
    const char *args[] = {"stop", nullptr};
    const int rc = mpv_command(m_handle, args);
    if (rc < 0)
        throw AudioPlayerError(std::string("cannot stop: ") + mpv_error_string(rc));
}

void AudioPlayer::setSpeed(double speed)
{
    // NaN, infinities, zero and negative values are ignored and the former speed stays.
    if (!std::isfinite(speed) || speed <= 0)
        return;
    m_speed = speed;
    if (m_handle)
        mpv_set_property(m_handle, "speed", MPV_FORMAT_DOUBLE, &speed);
}

bool AudioPlayer::isPlaying() const
{
    return m_playing;
}

double AudioPlayer::position() const
{
    double seconds = -1;
    // The property is unavailable while no file is loaded; that too gives -1.
    if (!m_handle || mpv_get_property(m_handle, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return -1;
    return seconds;
}

bool AudioPlayer::isEngineIdle() const
{
    if (!m_handle)
        return true;
    int idle = 0;
    // A failed query counts as busy, a released player as idle.
    if (mpv_get_property(m_handle, "idle-active", MPV_FORMAT_FLAG, &idle) < 0)
        return false;
    return idle != 0;
}

void AudioPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

void AudioPlayer::settleOpen(std::int64_t entry, const QString &error)
{
    const auto it = m_pendingOpens.find(entry);
    if (it == m_pendingOpens.end())
        return;
    // Copying the shared pointer keeps the promise alive past the erase, and erasing first means
    // that it is answered once.
    auto promise = it->second;
    m_pendingOpens.erase(it);
    // The waiting coroutine resumes from the event loop, never inside this call.
    promise->addResult(error);
    promise->finish();
}

void AudioPlayer::settleAllOpens(const QString &error)
{
    // Moved out first, so that code run by finishing a promise finds an empty map and cannot
    // disturb the loop.
    auto pending = std::move(m_pendingOpens);
    m_pendingOpens.clear();
    for (auto &[entry, promise] : pending) {
        promise->addResult(error);
        promise->finish();
    }
}

void AudioPlayer::drainEvents()
{
    // Cleared before reading: a wakeup during the loop then queues another drain. Cleared
    // afterwards, an event arriving just after the last empty poll could be left unread.
    m_drainQueued.store(false);
    // Checked on each turn, because a listener may release the player while an event is handled.
    while (m_handle) {
        // A timeout of 0 polls without blocking. The event is valid only until the next call, so
        // it is handled at once.
        mpv_event *event = mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void AudioPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        m_engineEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        // This event carries no id, so the last started entry supplies it. If entry 5 replaces 4
        // while 4 loads, a late event of 4 finds 4 against 5 and is ignored.
        if (m_engineEntry != 0 && m_engineEntry == m_currentEntry)
            m_loaded = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // A restart also follows a seek; settleOpen() then finds no waiting open and does nothing.
        if (m_loaded && m_engineEntry == m_currentEntry) {
            setPlaying(!m_paused);
            settleOpen(m_currentEntry, {});
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        const std::int64_t entry = end->playlist_entry_id;
        if (entry == m_engineEntry)
            m_engineEntry = 0;
        // The end of a replaced or stopped file: the current entry is already a newer id or 0, so
        // neither completion nor an error is reported.
        if (entry == 0 || entry != m_currentEntry) {
            settleOpen(entry, {});
            break;
        }
        // Cleared before the signals below, so a completion listener that calls play() loads the
        // file afresh.
        m_currentEntry = 0;
        m_loaded = false;
        setPlaying(false);
        if (end->reason == MPV_END_FILE_REASON_EOF) {
            settleOpen(entry, {});
            Q_EMIT completion(true);
        } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
            // Without an output the file itself is fine: the message says which it was.
            const QString message =
                (end->error == MPV_ERROR_AO_INIT_FAILED ? outputFailure() : QString())
                + QStringLiteral("cannot play %1: %2").arg(m_lastPath, mpvError(end->error));
            // An error is reported one way only: through the exception of a waiting open(), or as
            // a signal once that wait is over.
            if (m_pendingOpens.count(entry))
                settleOpen(entry, message);
            else
                Q_EMIT errorOccurred(message);
        } else {
            settleOpen(entry, {});
        }
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        // Unlike a replaced load, this error is not empty, so waiting opens throw.
        settleAllOpens(QStringLiteral("the audio engine shut down"));
        m_currentEntry = 0;
        m_loaded = false;
        setPlaying(false);
        break;
    default:
        break;
    }
}
