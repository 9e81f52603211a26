#include "data/api/api_service.h"

#include "common/logging.h"
#include "platform/http_client_factory.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <optional>

namespace {

// The reply's own buffer: each piece is moved to the file as it arrives, so memory stays flat
// whatever the size of the body.
constexpr qint64 readBufferSize = 256 * 1024;

// What one transfer has seen so far; shared with the reply's signal handlers.
struct Transfer {
    explicit Transfer(const QString &target) : file(std::make_unique<QSaveFile>(target))
    {
        file->setDirectWriteFallback(false);
    }
    std::unique_ptr<QSaveFile> file; // dropping it uncommitted removes the temporary file
    std::optional<bool> accepted;    // 200 or 201; decided at the first data
    qint64 total = -1;
    qint64 received = 0;
    qint64 inWindow = 0;        // bytes since the rate window began
    QByteArray head;            // the first bytes, to tell an MP3 from anything else
    bool checked = false;       // head decided
    std::exception_ptr failure; // the file system, the body or the progress callback failed
    bool tooSlow = false;
    bool cancelled = false;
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
    const QByteArray chunk = reply->readAll();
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
        if (!t.file->isOpen() && !t.file->open(QIODevice::WriteOnly))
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

std::shared_ptr<QNetworkAccessManager> ApiService::client()
{
    const unsigned origin = m_factory ? 0 : httpclient::generation();
    if (!m_client || origin != m_clientOrigin) {
        QNetworkAccessManager *made = m_factory ? m_factory().release() : httpclient::create();
        // Downloads still under way hold the previous client; it goes with the last of them,
        // which may let go of it inside one of its replies' signals: then later. Once no
        // event loop runs (the program ends), later would be never.
        m_client = std::shared_ptr<QNetworkAccessManager>(made, [](QNetworkAccessManager *c) {
            if (QThread::currentThread()->loopLevel() > 0)
                c->deleteLater();
            else
                delete c;
        });
        m_clientOrigin = origin;
    }
    return m_client;
}

QCoro::Task<DownloadResponse> ApiService::downloadFile(QString url, QString target,
                                                       audio::ProgressCallback onReceiveProgress,
                                                       audio::InterestPtr interest)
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

    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw AudioStorageError("cannot create the audio folder " + folder.toStdString(),
                                FileFault{folder, 0});

    const std::shared_ptr<QNetworkAccessManager> client = this->client();
    QNetworkReply *reply = client->get(QNetworkRequest(address));
    reply->setReadBufferSize(readBufferSize);
    // The reply goes once the coroutine is done with it, never inside one of its signals.
    struct Release {
        QNetworkReply *reply;
        ~Release()
        {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->deleteLater();
        }
    } release{reply};

    auto transfer = std::make_shared<Transfer>(target);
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
        ~Discard()
        {
            transfer.file.reset();
            if (interest)
                interest->forget(listener);
        }
    } discard{*transfer, interest, listener};

    co_await qCoro(reply).waitForFinished();
    window->stop();
    receive(*transfer, reply, limits, onReceiveProgress);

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
        if (!transfer->file->isOpen() && !transfer->file->open(QIODevice::WriteOnly))
            throw storageError(*transfer->file, "create");
        // Synced here, not on a worker: the sync takes under a millisecond, and the hop to a
        // worker and back delays the first sound of a press by more than that.
        if (!transfer->file->commit())
            throw storageError(*transfer->file, "save");
    } else if (transfer->file->isOpen()) {
        transfer->file->cancelWriting();
    }
    co_return DownloadResponse{status, target, transfer->received};
}
