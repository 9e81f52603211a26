#include "data/api/api_service.h"

#include "platform/http_client_factory.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <optional>

namespace {

std::unique_ptr<QNetworkAccessManager> defaultClient()
{
    return std::unique_ptr<QNetworkAccessManager>(httpclient::create());
}

// What one transfer has seen so far; shared with the reply's signal handlers.
struct Transfer {
    explicit Transfer(const QString &target) : file(std::make_unique<QSaveFile>(target))
    {
        file->setDirectWriteFallback(false);
    }
    std::unique_ptr<QSaveFile> file; // dropping it uncommitted removes the temporary file
    std::optional<bool> accepted;    // a status in 200..299; decided at the first data
    qint64 total = -1;
    qint64 received = 0;
    std::exception_ptr failure; // the file system or the progress callback failed
    bool stalled = false;       // nothing arrived for the stall time-out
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

void receive(Transfer &t, QNetworkReply *reply, const audio::ProgressCallback &onReceiveProgress)
{
    if (!t.accepted) {
        const int status = statusOf(reply);
        t.accepted = status >= 200 && status <= 299;
        t.total = announcedLength(reply);
    }
    const QByteArray chunk = reply->readAll();
    if (!*t.accepted || t.failure || chunk.isEmpty())
        return;
    try {
        if (!t.file->isOpen() && !t.file->open(QIODevice::WriteOnly))
            throw DataError("cannot create a temporary file for " + t.file->fileName().toStdString()
                            + ": " + t.file->errorString().toStdString());
        if (t.file->write(chunk) != chunk.size())
            throw DataError("cannot write " + t.file->fileName().toStdString() + ": "
                            + t.file->errorString().toStdString());
        t.received += chunk.size();
        if (onReceiveProgress && t.total != 0)
            onReceiveProgress(t.received, t.total);
    } catch (...) {
        t.failure = std::current_exception();
        reply->abort();
    }
}

} // namespace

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

ApiService::ApiService(ClientFactory factory, std::chrono::milliseconds stallTimeout)
    : m_factory(std::move(factory)), m_stallTimeout(stallTimeout)
{
}

QCoro::Task<DownloadResponse> ApiService::downloadFile(audio::AudioSettings settings,
                                                       bool ignoreSoundMode, bool isTranslation,
                                                       audio::ProgressCallback onReceiveProgress,
                                                       QString fileName, QString url)
{
    // The name becomes a path inside the audio folder: nothing that could leave it.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    if (!plainName.match(fileName).hasMatch())
        throw DataError("not a plain audio file name: " + fileName.toStdString());
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid()
        || (address.scheme() != QLatin1String("http")
            && address.scheme() != QLatin1String("https")))
        throw DownloadError(DownloadError::Kind::Other,
                            "not an HTTP address: " + url.toStdString());

    const QString folder = audio::audioFolder(settings, isTranslation, ignoreSoundMode);
    if (!QDir().mkpath(folder))
        throw DataError("cannot create the audio folder " + folder.toStdString());
    const QString target = QDir::toNativeSeparators(QDir(folder).filePath(fileName));

    std::unique_ptr<QNetworkAccessManager> client = m_factory ? m_factory() : defaultClient();
    QNetworkReply *reply = client->get(QNetworkRequest(address));
    // Both go once the coroutine is done with them, never inside one of the reply's signals.
    struct Release {
        QNetworkReply *reply;
        QNetworkAccessManager *client;
        ~Release()
        {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->deleteLater();
            client->deleteLater();
        }
    } release{reply, client.release()};

    auto transfer = std::make_shared<Transfer>(target);
    // Restarted by every byte that arrives; a connection that stays silent is given up.
    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(m_stallTimeout);
    QObject::connect(stall, &QTimer::timeout, reply, [transfer, reply] {
        transfer->stalled = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [transfer, reply, onReceiveProgress, stall] {
                         stall->start();
                         receive(*transfer, reply, onReceiveProgress);
                     });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, stall, qOverload<>(&QTimer::start));
    stall->start();

    // Whatever happens below, an uncommitted temporary file is gone when this returns.
    struct Discard {
        Transfer &transfer;
        ~Discard() { transfer.file.reset(); }
    } discard{*transfer};

    co_await qCoro(reply).waitForFinished();
    stall->stop();
    receive(*transfer, reply, onReceiveProgress);

    if (transfer->failure)
        std::rethrow_exception(transfer->failure);
    if (transfer->stalled)
        throw DownloadError(DownloadError::Kind::ConnectionTimeout,
                            "download of " + url.toStdString() + " received nothing for "
                                + std::to_string(m_stallTimeout.count()) + " ms");
    const int status = statusOf(reply);
    if (reply->error() != QNetworkReply::NoError) {
        // An answer with a status means the server was reached, whatever the error.
        const auto kind =
            status > 0 ? DownloadError::Kind::Other : downloadErrorKind(reply->error());
        throw DownloadError(kind,
                            "download of " + url.toStdString()
                                + " failed: " + reply->errorString().toStdString(),
                            status);
    }
    if (status < 200 || status > 299)
        throw DownloadError(
            DownloadError::Kind::Other,
            "download of " + url.toStdString() + " answered " + std::to_string(status), status);
    if (transfer->total >= 0 && transfer->received != transfer->total)
        throw DownloadError(DownloadError::Kind::Other,
                            "download of " + url.toStdString() + " ended after "
                                + std::to_string(transfer->received) + " of "
                                + std::to_string(transfer->total) + " bytes",
                            status);

    // Only a body the caller will accept takes the real name; any other is dropped with the
    // temporary file, so it cannot be mistaken for a downloaded ayah later.
    if (status == 200 || status == 201) {
        if (!transfer->file->isOpen() && !transfer->file->open(QIODevice::WriteOnly))
            throw DataError("cannot create " + target.toStdString() + ": "
                            + transfer->file->errorString().toStdString());
        if (!transfer->file->commit())
            throw DataError("cannot save " + target.toStdString() + ": "
                            + transfer->file->errorString().toStdString());
    } else if (transfer->file->isOpen()) {
        transfer->file->cancelWriting();
    }
    co_return DownloadResponse{status, target, transfer->received};
}
