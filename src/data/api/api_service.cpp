#include "data/api/api_service.h"

#include "common/detached.h"
#include "common/logging.h"
#include "platform/http_client_factory.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The reply's own buffer: each piece is moved to the file as it arrives, so memory stays flat
// whatever the size of the body.
constexpr qint64 readBufferSize = 256 * 1024;

// What one transfer has seen so far; shared with the reply's signal handlers.
struct Transfer {
    Transfer(const QString &target, const QString &folder)
        : file(std::make_unique<QSaveFile>(target)), folder(folder)
    {
        file->setDirectWriteFallback(false);
    }
    // The temporary file beside the target. The folder was there when the download began;
    // one removed since (the cache cleared) is made again.
    bool open()
    {
        if (file->isOpen() || file->open(QIODevice::WriteOnly))
            return true;
        return !QFileInfo(folder).isDir() && QDir().mkpath(folder)
               && file->open(QIODevice::WriteOnly);
    }
    std::unique_ptr<QSaveFile> file; // dropping it uncommitted removes the temporary file
    QString folder;
    std::optional<bool> accepted; // 200 or 201; decided at the first data
    qint64 total = -1;
    qint64 received = 0;
    qint64 inWindow = 0;        // bytes since the rate window began
    QByteArray head;            // the first bytes, to tell an MP3 from anything else
    bool checked = false;       // head decided
    std::exception_ptr failure; // the file system, the body or the progress callback failed
    bool tooSlow = false;
    bool cancelled = false;
    // Called once the announced body has all arrived, before it is written: the download
    // is off the network, and the next one may start meanwhile.
    std::function<void()> arrived;
};

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// -1 when the size of what arrives cannot be known from the headers.
qint64 announcedLength(const QNetworkReply *reply)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return -1;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    bool ok = false;
    const qint64 value = length.toLongLong(&ok);
    return length.isValid() && ok && value >= 0 ? value : -1;
}

AudioStorageError storageError(const QSaveFile &file, const char *what)
{
    return AudioStorageError(std::string("cannot ") + what + " " + file.fileName().toStdString()
                                 + ": " + file.errorString().toStdString(),
                             FileFault{file.fileName(), 0});
}

void fail(Transfer &t, QNetworkReply *reply, std::exception_ptr failure)
{
    if (!t.failure)
        t.failure = std::move(failure);
    reply->abort();
}

void receive(Transfer &t, QNetworkReply *reply, const ApiService::Limits &limits,
             const audio::ProgressCallback &onReceiveProgress)
{
    if (!t.accepted) {
        const int status = statusOf(reply);
        // Other statuses, 2xx included, never keep their body.
        t.accepted = status == 200 || status == 201;
        t.total = announcedLength(reply);
        if (*t.accepted && t.total > limits.maxBytes)
            return fail(t, reply,
                        std::make_exception_ptr(DownloadError(
                            DownloadError::Kind::NotAudio,
                            "refused " + reply->url().toString().toStdString() + ": announced "
                                + std::to_string(t.total) + " bytes, over the cap of "
                                + std::to_string(limits.maxBytes),
                            status)));
    }
    // What has arrived, in one piece: readAll() reads on into a larger array, copying the
    // piece again.
    const QByteArray chunk = reply->read(reply->bytesAvailable());
    if (!*t.accepted || t.failure || chunk.isEmpty())
        return;
    t.inWindow += chunk.size();
    try {
        if (t.received + chunk.size() > limits.maxBytes)
            throw DownloadError(DownloadError::Kind::NotAudio,
                                "refused " + reply->url().toString().toStdString()
                                    + ": the body grew over the cap of "
                                    + std::to_string(limits.maxBytes) + " bytes",
                                statusOf(reply));
        if (!t.checked) {
            t.head += chunk.left(4 - t.head.size());
            if (t.head.size() >= 4) {
                t.checked = true;
                if (!looksLikeMp3(t.head))
                    throw DownloadError(DownloadError::Kind::NotAudio,
                                        "refused " + reply->url().toString().toStdString()
                                            + ": the body is not an MP3 (begins with \""
                                            + t.head.toHex().toStdString() + "\" in hex)",
                                        statusOf(reply));
            }
        }
        if (t.arrived && t.total >= 0 && t.received + chunk.size() >= t.total)
            std::exchange(t.arrived, nullptr)();
        if (!t.open())
            throw storageError(*t.file, "create a temporary file for");
        if (t.file->write(chunk) != chunk.size())
            throw storageError(*t.file, "write");
        t.received += chunk.size();
        if (onReceiveProgress && t.total != 0)
            onReceiveProgress(t.received, t.total);
    } catch (...) {
        fail(t, reply, std::current_exception());
    }
}

} // namespace

struct CommitBatch::Place {
    QString target;
    AsyncResult<bool> admitted;
    int lane = -1;
};

struct CommitBatch::Entry {
    std::unique_ptr<QSaveFile> file;
    QString target;
    AsyncResult<bool> committed;
    bool done = false;
    qint64 volume = -1; // the device a sync wrote out after the file was complete; -1: none
};

CommitBatch::CommitBatch(Options options) : m_options(options), m_timer(std::make_unique<QTimer>())
{
    m_options.transfers = std::max(1, m_options.transfers);
    m_options.size = std::max(1, m_options.size);
    for (int lane = m_options.transfers - 1; lane >= 0; --lane)
        m_freeLanes.push_back(lane);
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        if (!m_flushing && !m_pending.empty())
            runDetached(flush(), "making downloaded audio durable");
    });
}

CommitBatch::~CommitBatch() = default;

int CommitBatch::takeLane()
{
    if (m_freeLanes.empty())
        return -1;
    const int lane = m_freeLanes.back();
    m_freeLanes.pop_back();
    return lane;
}

QCoro::Task<std::optional<int>> CommitBatch::admit(QString target, audio::InterestPtr interest)
{
    if (interest && interest->withdrawn())
        co_return std::nullopt;
    if (m_transfers < m_options.transfers || m_hurried.contains(target)) {
        ++m_transfers;
        co_return takeLane();
    }
    auto place = std::make_shared<Place>(Place{target, {}, -1});
    m_queue.push_back(place);
    std::uint64_t listener = 0;
    if (interest) {
        listener = interest->onWithdraw([this, place] {
            const auto at = std::find(m_queue.begin(), m_queue.end(), place);
            if (at == m_queue.end())
                return;
            m_queue.erase(at);
            place->admitted.setValue(false);
        });
    }
    // Keeps the batch while waiting: leave() and hurry() hand the place over.
    const auto self = shared_from_this();
    const bool admitted = co_await place->admitted;
    if (interest)
        interest->forget(listener);
    if (!admitted)
        co_return std::nullopt;
    co_return place->lane;
}

void CommitBatch::leave(int lane)
{
    --m_transfers;
    ++m_finishing;
    if (lane >= 0)
        m_freeLanes.push_back(lane);
    if (!m_queue.empty() && m_transfers < m_options.transfers) {
        const std::shared_ptr<Place> next = m_queue.front();
        m_queue.pop_front();
        ++m_transfers;
        next->lane = takeLane();
        next->admitted.setValue(true);
    }
}

void CommitBatch::settle(bool considerNow)
{
    --m_finishing;
    if (considerNow)
        consider();
}

void CommitBatch::hurry(const QString &target)
{
    const auto waitingPlace = std::find_if(m_queue.begin(), m_queue.end(),
                                           [&](const auto &p) { return p->target == target; });
    if (waitingPlace != m_queue.end()) {
        const std::shared_ptr<Place> place = *waitingPlace;
        m_queue.erase(waitingPlace);
        ++m_transfers;
        place->admitted.setValue(true);
    }
    // Complete already: committed now, from whichever stage of the batch holds it.
    const auto commitFrom = [&](auto &list) {
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const auto &e) { return e->target == target; });
        if (at == list.end())
            return false;
        const std::shared_ptr<Entry> entry = *at;
        list.erase(at);
        commitEntry(entry);
        return true;
    };
    if (commitFrom(m_pending) || commitFrom(m_syncing) || commitFrom(m_synced))
        return;
    // Not complete yet: committed as soon as it is.
    m_hurried.insert(target);
}

void CommitBatch::commitNow()
{
    m_timer->stop();
    // Those of a sync under way stay listed: the sync's end finds them committed.
    const std::vector<std::shared_ptr<Entry>> syncing = m_syncing;
    for (const auto &list : {std::exchange(m_pending, {}), syncing}) {
        for (const std::shared_ptr<Entry> &entry : list)
            commitEntry(entry);
    }
    for (const std::shared_ptr<Entry> &entry : std::exchange(m_synced, {}))
        commitEntry(entry);
}

QCoro::Task<> CommitBatch::commit(std::unique_ptr<QSaveFile> file, QString target)
{
    // Out of the device's buffer before the sync, which sees only what the system has.
    if (!file->flush())
        throw storageError(*file, "write");
    auto entry = std::make_shared<Entry>(Entry{std::move(file), target, {}, false});
    bool now = m_hurried.remove(target);
#if !defined(Q_OS_LINUX)
    // No sync of a whole file system to share: each file syncs on its own.
    now = true;
#endif
    if (now)
        commitEntry(entry);
    else
        m_pending.push_back(entry);
    consider();
    co_await entry->committed;
}

void CommitBatch::consider()
{
    if (m_flushing || m_pending.empty())
        return;
    // Nothing of the batch on the network, about to be or about to hand its file over: no
    // more files come to share the sync soon.
    const bool idle = m_transfers == 0 && m_queue.empty() && m_finishing == 0;
    if (int(m_pending.size()) >= m_options.size || idle) {
        runDetached(flush(), "making downloaded audio durable");
        return;
    }
    if (!m_timer->isActive())
        m_timer->start(m_options.wait);
}

QCoro::Task<> CommitBatch::flush()
{
    const auto self = shared_from_this();
    m_flushing = true;
    m_timer->stop();
    m_syncing = std::exchange(m_pending, {});
    qint64 volume = -1;
#if defined(Q_OS_LINUX)
    // One descriptor of the file system for the worker, its own: the files stay here.
    const int fd = m_syncing.empty() ? -1 : ::dup(m_syncing.front()->file->handle());
    struct stat about { };
    if (fd >= 0 && ::fstat(fd, &about) == 0) {
        QFuture<bool> syncing = QtConcurrent::run([fd] { return ::syncfs(fd) == 0; });
        if (co_await syncing)
            volume = qint64(about.st_dev);
    }
    if (fd >= 0)
        ::close(fd);
#endif
    // A file hurried meanwhile is committed already and gone from the list. The others
    // take their names one at a time, each in a turn of the event loop of its own: each
    // resumes its download and the next file's, and all of them at once kept the transfers
    // under way waiting for a millisecond and more.
    const bool idle = m_synced.empty();
    for (const std::shared_ptr<Entry> &entry : std::exchange(m_syncing, {})) {
        entry->volume = volume;
        m_synced.push_back(entry);
    }
    m_flushing = false;
    if (idle)
        nameNext();
    consider();
}

void CommitBatch::nameNext()
{
    if (m_synced.empty())
        return;
    const std::shared_ptr<Entry> entry = m_synced.front();
    m_synced.pop_front();
    if (!m_synced.empty()) {
        QMetaObject::invokeMethod(
            m_timer.get(),
            [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->nameNext();
            },
            Qt::QueuedConnection);
    }
    commitEntry(entry);
}

void CommitBatch::commitEntry(const std::shared_ptr<Entry> &entry)
{
    const qint64 volume = entry->volume;
    if (entry->done)
        return;
    entry->done = true;
    QSaveFile &file = *entry->file;
#if defined(Q_OS_LINUX)
    // Synced already (if it is on the volume the sync wrote): the file only takes its name,
    // a link to its descriptor, whether that is an unnamed file (O_TMPFILE) or a named
    // temporary one, which then goes. Anything in the way (a file under the name, no /proc)
    // leaves it to the commit.
    struct stat about { };
    if (volume >= 0 && ::fstat(file.handle(), &about) == 0 && qint64(about.st_dev) == volume) {
        const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(file.handle());
        if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD,
                     QFile::encodeName(entry->target).constData(), AT_SYMLINK_FOLLOW)
            == 0) {
            file.cancelWriting();
            entry->committed.setValue(true);
            return;
        }
    }
#else
    Q_UNUSED(volume);
#endif
    if (file.commit()) {
        entry->committed.setValue(true);
    } else {
        entry->committed.setError(std::make_exception_ptr(storageError(file, "save")));
    }
}

bool looksLikeMp3(const QByteArray &start)
{
    if (start.startsWith("ID3"))
        return true;
    // Frame sync (11 set bits), a defined MPEG version and layer.
    return start.size() >= 2 && quint8(start[0]) == 0xFF && (quint8(start[1]) & 0xE0) == 0xE0
           && (quint8(start[1]) & 0x18) != 0x08 && (quint8(start[1]) & 0x06) != 0;
}

DownloadError::Kind downloadErrorKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownProxyError:
        return DownloadError::Kind::ConnectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return DownloadError::Kind::ConnectionTimeout;
    default:
        // The server was reached: it closed the connection, failed the TLS handshake,
        // answered with an error status, or the request was cancelled.
        return DownloadError::Kind::Other;
    }
}

DownloadError::Kind statusErrorKind(int status)
{
    if (status == 404 || status == 410)
        return DownloadError::Kind::NotFound;
    if (status >= 500 && status <= 599)
        return DownloadError::Kind::ServerError;
    return DownloadError::Kind::Other;
}

ApiService::ApiService(ClientFactory factory) : ApiService(std::move(factory), Limits{}) { }

ApiService::ApiService(ClientFactory factory, Limits limits)
    : m_factory(std::move(factory)), m_limits(limits)
{
}

std::shared_ptr<QNetworkAccessManager> ApiService::client(int lane)
{
    const unsigned origin = m_factory ? 0 : httpclient::generation();
    if (origin != m_clientOrigin) {
        m_client.reset();
        m_laneClients.clear();
        m_clientOrigin = origin;
    }
    if (lane >= 0 && m_laneClients.size() <= std::size_t(lane))
        m_laneClients.resize(std::size_t(lane) + 1);
    std::shared_ptr<QNetworkAccessManager> &client =
        lane < 0 ? m_client : m_laneClients[std::size_t(lane)];
    if (!client) {
        QNetworkAccessManager *made = m_factory ? m_factory().release() : httpclient::create();
        // Downloads still under way hold the previous client; it goes with the last of them,
        // which may let go of it inside one of its replies' signals: then later. Once no
        // event loop runs (the program ends), later would be never.
        client = std::shared_ptr<QNetworkAccessManager>(made, [](QNetworkAccessManager *c) {
            if (QThread::currentThread()->loopLevel() > 0)
                c->deleteLater();
            else
                delete c;
        });
    }
    return client;
}

QCoro::Task<DownloadResponse> ApiService::downloadFile(QString url, QString target,
                                                       audio::ProgressCallback onReceiveProgress,
                                                       audio::InterestPtr interest,
                                                       std::shared_ptr<CommitBatch> batch)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid()
        || (address.scheme() != QLatin1String("http")
            && address.scheme() != QLatin1String("https")))
        throw DownloadError(DownloadError::Kind::Other,
                            "not an HTTP address: " + url.toStdString());
    if (interest && interest->withdrawn())
        throw DownloadError(DownloadError::Kind::Cancelled,
                            "download of " + url.toStdString() + " no longer wanted");

    // Made once: every file of a source goes to the same folder.
    const QString folder = QFileInfo(target).absolutePath();
    if (!m_folders.contains(folder)) {
        if (!QDir().mkpath(folder))
            throw AudioStorageError("cannot create the audio folder " + folder.toStdString(),
                                    FileFault{folder, 0});
        m_folders.insert(folder);
    }

    // A place among the batch's transfers, given back once the body has arrived (or the
    // reply has ended); the batch then waits for the file until the download settles.
    struct Place {
        CommitBatch *batch = nullptr;
        int lane = -1;
        bool onNetwork = false;
        void leave()
        {
            if (onNetwork) {
                onNetwork = false;
                batch->leave(lane);
            }
        }
        // `consider`: false when the file is handed to the batch next, which considers it.
        void settle(bool consider = true)
        {
            leave();
            if (batch)
                std::exchange(batch, nullptr)->settle(consider);
        }
        ~Place() { settle(); }
    } place;
    if (batch) {
        const std::optional<int> admitted = co_await batch->admit(target, interest);
        if (!admitted)
            throw DownloadError(DownloadError::Kind::Cancelled,
                                "download of " + url.toStdString() + " no longer wanted");
        place.batch = batch.get();
        place.lane = *admitted;
        place.onNetwork = true;
    }

    const std::shared_ptr<QNetworkAccessManager> client = this->client(place.lane);
    QNetworkReply *reply = client->get(QNetworkRequest(address));
    reply->setReadBufferSize(readBufferSize);
    // The reply goes once the coroutine is done with it, never inside one of its signals.
    struct Release {
        QNetworkReply *reply;
        void now()
        {
            if (!reply)
                return;
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            std::exchange(reply, nullptr)->deleteLater();
        }
        ~Release() { now(); }
    } release{reply};

    auto transfer = std::make_shared<Transfer>(target, folder);
    if (batch)
        transfer->arrived = [&place] { place.leave(); };
    const Limits limits = m_limits;
    auto *window = new QTimer(reply);
    window->setInterval(limits.rateWindow);
    QObject::connect(window, &QTimer::timeout, reply, [transfer, reply, limits] {
        if (transfer->inWindow < limits.minBytesPerWindow) {
            transfer->tooSlow = true;
            reply->abort();
        }
        transfer->inWindow = 0;
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [transfer, reply, limits, onReceiveProgress] {
                         receive(*transfer, reply, limits, onReceiveProgress);
                     });
    window->start();

    std::uint64_t listener = 0;
    if (interest)
        listener = interest->onWithdraw([transfer, reply] {
            transfer->cancelled = true;
            reply->abort();
        });
    // Whatever happens below, an uncommitted temporary file is gone when this returns, and
    // the interest no longer points at the reply.
    struct Discard {
        Transfer &transfer;
        audio::InterestPtr interest;
        std::uint64_t listener;
        void forget()
        {
            if (interest)
                std::exchange(interest, nullptr)->forget(listener);
        }
        ~Discard()
        {
            transfer.file.reset();
            forget();
        }
    } discard{*transfer, interest, listener};

    co_await qCoro(reply).waitForFinished();
    window->stop();
    receive(*transfer, reply, limits, onReceiveProgress);
    transfer->arrived = nullptr;
    place.leave();

    const int status = statusOf(reply);
    if (transfer->cancelled)
        throw DownloadError(DownloadError::Kind::Cancelled,
                            "download of " + url.toStdString() + " no longer wanted", status);
    if (transfer->failure)
        std::rethrow_exception(transfer->failure);
    if (transfer->tooSlow)
        throw DownloadError(DownloadError::Kind::ConnectionTimeout,
                            "download of " + url.toStdString() + " received less than "
                                + std::to_string(limits.minBytesPerWindow) + " bytes in "
                                + std::to_string(limits.rateWindow.count()) + " ms",
                            status);
    if (reply->error() != QNetworkReply::NoError) {
        // An answer with a status means the server was reached, whatever the error.
        const auto kind = status > 0 ? statusErrorKind(status) : downloadErrorKind(reply->error());
        throw DownloadError(kind,
                            "download of " + url.toStdString()
                                + " failed: " + reply->errorString().toStdString(),
                            status);
    }
    if (status < 200 || status > 299)
        throw DownloadError(
            statusErrorKind(status),
            "download of " + url.toStdString() + " answered " + std::to_string(status), status);
    if (transfer->total >= 0 && transfer->received != transfer->total)
        throw DownloadError(DownloadError::Kind::Other,
                            "download of " + url.toStdString() + " ended after "
                                + std::to_string(transfer->received) + " of "
                                + std::to_string(transfer->total) + " bytes",
                            status);

    // Only an audio body the caller will accept takes the real name; any other is dropped
    // with the temporary file, so it cannot be mistaken for a downloaded ayah later.
    if (status == 200 || status == 201) {
        if (!transfer->checked && !looksLikeMp3(transfer->head))
            throw DownloadError(DownloadError::Kind::NotAudio,
                                "refused " + url.toStdString() + ": "
                                    + (transfer->received == 0 ? std::string("the body is empty")
                                                               : "the body is no MP3"),
                                status);
        if (!transfer->open())
            throw storageError(*transfer->file, "create");
        if (batch) {
            // The reply and its buffers go now, not once the batch is synced.
            discard.forget();
            release.now();
            place.settle(false);
            co_await batch->commit(std::move(transfer->file), target);
        } else {
            // Synced here, not on a worker: the sync takes under a millisecond, and the hop
            // to a worker and back delays the first sound of a press by more than that.
            if (!transfer->file->commit())
                throw storageError(*transfer->file, "save");
        }
    } else if (transfer->file->isOpen()) {
        transfer->file->cancelWriting();
    }
    co_return DownloadResponse{status, target, transfer->received};
}
