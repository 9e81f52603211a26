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

// A download that failed in the HTTP client. The kind decides the reader's message.
class DownloadError : public std::runtime_error {
public:
    enum class Kind {
        ConnectionError,   // the server could not be reached
        ConnectionTimeout, // the connection timed out
        Other,             // a status outside 200..299, a broken body, a cancelled request...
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

DownloadError::Kind downloadErrorKind(QNetworkReply::NetworkError error);

// The HTTP response of a download that the server answered with a status in 200..299.
struct DownloadResponse {
    int statusCode = 0;
    QString filePath; // where an accepted body (200 or 201) now is
    qint64 bytes = 0; // body bytes received
};

// Downloads one audio file. Each download uses a new HTTP client from the factory.
class ApiService {
public:
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // A download that receives nothing for this long ends as a connection time-out.
    static constexpr std::chrono::milliseconds defaultStallTimeout{30000};

    // Without a factory, the process-wide HTTP client factory is used.
    explicit ApiService(ClientFactory factory = {},
                        std::chrono::milliseconds stallTimeout = defaultStallTimeout);

    // Downloads url into <language folder>/<fileName>, creating the folder. The body goes
    // into a temporary file beside the target, which replaces the target only when the body
    // is complete and the status is 200 or 201; otherwise nothing is left behind. Progress
    // is reported as the body arrives (nothing when the known total is 0). Throws
    // DownloadError for failures of the transfer (kind ConnectionTimeout when nothing
    // arrived for the stall time-out, from the request on), DataError for the file system.
    QCoro::Task<DownloadResponse> downloadFile(audio::AudioSettings settings, bool ignoreSoundMode,
                                               bool isTranslation,
                                               audio::ProgressCallback onReceiveProgress,
                                               QString fileName, QString url);

private:
    ClientFactory m_factory;
    std::chrono::milliseconds m_stallTimeout;
};
