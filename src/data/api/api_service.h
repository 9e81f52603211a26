#pragma once

#include "common/exception.h"
#include "data/audio_files.h"

#include "common/async_result.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QSaveFile;
class QTimer;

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

// Downloads of many files whose files are made durable together (see downloadFile): each
// complete file waits under its temporary name until the batch holds `size` files, none of its
// downloads is under way any more, or `wait` has passed since the oldest came; then one sync of
// the file system (on a worker) writes them all, and then each takes its name. On Linux (ext4
// in a VM), 500 files of 64 KiB synced one by one took 140-250 ms, and about 35 ms with one
// sync for each 32 of them; a sync also writes whatever else waits on the file system, and a
// job of 500 took 6-11% less time with 64 a sync. Elsewhere, or when that sync fails, each file
// is committed on its own, with its own sync. Either way a file takes its real name only once
// it is synced whole: a crash before leaves no real-named file (nor any file at all where the
// temporary file has no name, O_TMPFILE). The batch also bounds how many of its downloads are
// on the network at a time, so files that wait for the sync hold no transfer, and gives each of
// those places a lane: a client of its own (ApiService). A file that someone else waits for too
// (the reader) is hurried: it neither waits for a place nor for the batch. GUI thread only.
class CommitBatch : public std::enable_shared_from_this<CommitBatch> {
public:
    struct Options {
        int transfers = 3;
        int size = 64;
        std::chrono::milliseconds wait{250};
    };

    explicit CommitBatch(Options options);
    ~CommitBatch();
    CommitBatch(const CommitBatch &) = delete;
    CommitBatch &operator=(const CommitBatch &) = delete;

    // Downloads of the batch on the network now.
    int transfers() const { return m_transfers; }
    // Files complete and not yet under their names.
    int waiting() const { return int(m_pending.size() + m_syncing.size() + m_synced.size()); }
    // Someone else waits for the file of that target: its download starts at once, and its
    // file is committed on its own as soon as it is complete.
    void hurry(const QString &target);
    // Commits every complete file waiting, each on its own, now: the program may not run its
    // event loop again to see a sync end.
    void commitNow();

private:
    friend class ApiService;
    struct Place;
    struct Entry;

    // Waits for a place on the network: its lane (-1: a hurried download over the bound);
    // none when the interest was withdrawn meanwhile.
    QCoro::Task<std::optional<int>> admit(QString target, audio::InterestPtr interest);
    int takeLane();
    // Off the network: the place and its lane go to the next download waiting.
    void leave(int lane);
    // After leave(): the file is handed to commit(), or there is none.
    void settle(bool considerNow);
    // Commits the complete file, with the batch or at once. Throws AudioStorageError.
    QCoro::Task<> commit(std::unique_ptr<QSaveFile> file, QString target);
    void consider();
    QCoro::Task<> flush();
    // Commits the first file synced, and the next in the next turn of the event loop.
    void nameNext();
    static void commitEntry(const std::shared_ptr<Entry> &entry);

    Options m_options;
    int m_transfers = 0;
    int m_finishing = 0;          // left the network, file not handed over yet
    std::vector<int> m_freeLanes; // of the places on the network
    bool m_flushing = false;
    std::deque<std::shared_ptr<Place>> m_queue;
    std::vector<std::shared_ptr<Entry>> m_pending;
    std::vector<std::shared_ptr<Entry>> m_syncing;
    std::deque<std::shared_ptr<Entry>> m_synced; // taking their names, one a turn
    QSet<QString> m_hurried;
    std::unique_ptr<QTimer> m_timer;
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
    // known total is 0). `interest` withdrawn aborts the transfer (kind Cancelled). With a
    // batch, the download waits for a place among its transfers, and the file is committed
    // with the batch. Throws DownloadError for the transfer, AudioStorageError for the file
    // system.
    QCoro::Task<DownloadResponse> downloadFile(QString url, QString target,
                                               audio::ProgressCallback onReceiveProgress,
                                               audio::InterestPtr interest = {},
                                               std::shared_ptr<CommitBatch> batch = {});

    const Limits &limits() const { return m_limits; }

private:
    // The client of a download: one for every download without a lane, so connections and
    // TLS sessions are reused and its network thread is started once, and one for each lane
    // of a batch. A client does the protocol work of all its transfers on its one thread,
    // some 170 microseconds a file of 64 KiB here (more than curl takes for all of it): one
    // for the three transfers of a download ahead was its bound. Made again when the
    // process-wide factory changes.
    std::shared_ptr<QNetworkAccessManager> client(int lane);

    ClientFactory m_factory;
    Limits m_limits;
    std::shared_ptr<QNetworkAccessManager> m_client;
    std::vector<std::shared_ptr<QNetworkAccessManager>> m_laneClients;
    unsigned m_clientOrigin = 0; // the factory generation that made m_client
    QSet<QString> m_folders;     // made or found by this service
};

// Whether bytes begin like an MP3 file: an ID3v2 tag or an MPEG audio frame header.
bool looksLikeMp3(const QByteArray &start);
