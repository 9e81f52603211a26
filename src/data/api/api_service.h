#pragma once

#include "common/exception.h"
#include "data/audio_files.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// A download that failed in the HTTP client. The kind decides the reader's message and
// whether the next source is tried.
class DownloadError : public std::runtime_error {
public:
    enum class Kind {
        ConnectionError,   // the server could not be reached
        ConnectionTimeout, // nothing, or too little, arrived in time
        NotFound,          // 404 or 410: the server has no such file
        ServerError,       // 5xx: the server failed
        NotAudio,          // a body that is no MP3 (an HTML page, empty, over the size cap)
        Cancelled,         // nobody waits for the file any more
        Other,             // another status, a broken body, a redirect loop, TLS...
    };
    DownloadError(Kind kind, const std::string &what, int statusCode = 0)
        : std::runtime_error(what), m_kind(kind), m_statusCode(statusCode)
    {
    }
    Kind kind() const { return m_kind; }
    // The HTTP status when the server answered, else 0.
    int statusCode() const { return m_statusCode; }

private:
    Kind m_kind;
    int m_statusCode;
};

// A download that reported success left no file at its path.
class FileNotFoundError : public DataError {
public:
    FileNotFoundError() : DataError("File Not Found Exception") { }
};

// Neither the archive nor a server is configured for the reciter or the translation.
class NoAudioSourceError : public DataError {
public:
    using DataError::DataError;
};

// The audio file could not be written: the disk is full or the folder is not writable.
class AudioStorageError : public DataError {
public:
    using DataError::DataError;
};

DownloadError::Kind downloadErrorKind(QNetworkReply::NetworkError error);
// The kind of a failure the server answered with its status.
DownloadError::Kind statusErrorKind(int status);

// The HTTP response of a download that the server answered with a status in 200..299.
struct DownloadResponse {
    int statusCode = 0;
    QString filePath; // where the accepted body now is
    qint64 bytes = 0; // body bytes received
};

// Fetches one address into one path; knows nothing of ayahs or sources.
class ApiService {
public:
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    struct Limits {
        // Each window of this length, from the request on, must bring at least
        // minBytesPerWindow (the end of the body counts as enough), so a silent server and
        // one that trickles a byte now and then both end as a time-out.
        std::chrono::milliseconds rateWindow{20000};
        qint64 minBytesPerWindow = 16 * 1024;
        // No ayah is this long; a body over it is refused, announced or not.
        qint64 maxBytes = 50 * 1024 * 1024;
    };

    // Without a factory, the process-wide HTTP client factory is used.
    explicit ApiService(ClientFactory factory = {});
    ApiService(ClientFactory factory, Limits limits);

    // Downloads url into target, creating its folder. The body goes into a temporary file
    // beside the target, which takes the target's name only when the status is 200 or 201,
    // the body is complete and begins like an MP3 (an ID3 tag or an MPEG frame); otherwise
    // nothing is left behind. Progress is reported as the body arrives (nothing when the
    // known total is 0). `interest` withdrawn aborts the transfer (kind Cancelled). Throws
    // DownloadError for the transfer, AudioStorageError for the file system.
    QCoro::Task<DownloadResponse> downloadFile(QString url, QString target,
                                               audio::ProgressCallback onReceiveProgress,
                                               audio::InterestPtr interest = {});

    const Limits &limits() const { return m_limits; }

private:
    // One client for every download, so connections and TLS sessions are reused and its
    // network thread is started once; made again when the process-wide factory changes.
    std::shared_ptr<QNetworkAccessManager> client();

    ClientFactory m_factory;
    Limits m_limits;
    std::shared_ptr<QNetworkAccessManager> m_client;
    unsigned m_clientOrigin = 0; // the factory generation that made m_client
};

// Whether bytes begin like an MP3 file: an ID3v2 tag or an MPEG audio frame header.
bool looksLikeMp3(const QByteArray &start);
