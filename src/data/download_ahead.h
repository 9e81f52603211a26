#pragma once

#include "data/audio_files.h"
#include "data/audio_sources.h"
#include "data/model/ayah_lengths.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IQuranRepository;
class QuranRemoteDataSource;

// Audio kept on disk ahead of listening: every ayah file of a juz, or of the whole Quran, for
// the chosen reciter and/or the translation read aloud. Files already complete are skipped,
// so starting the same set again (after a cancel, a restart or a lost connection) resumes it.
// Each file goes through the same checked download as playback, so nothing partial ever
// takes a real name, and a file that the reader is fetching at the same time is one download.
namespace audio {

struct AheadRequest {
    int juz = 0;              // 1..30; 0: the whole Quran
    bool recitation = true;   // the chosen reciter
    bool translation = false; // the Persian translation read aloud
    bool valid() const { return juz >= 0 && juz <= 30 && (recitation || translation); }
    bool operator==(const AheadRequest &) const = default;
};

// An ayah as the set and its estimate need it.
using AheadAyah = AyahLengths;

// Where each language's files come from, where they are kept, and the rate (kbit/s) each
// is encoded at.
struct AheadSources {
    QString support;
    SourceSettings recitation;
    SourceSettings translation;
    int recitationKbps = 0;
    int translationKbps = 0;
};

struct AheadFile {
    int surah = 0;
    int verse = 0;
    bool translation = false;
    qint64 estimate = 0; // bytes
};

// The set as the disk holds it now.
struct AheadPlan {
    int total = 0;   // files of the set
    int present = 0; // complete already
    qint64 presentBytes = 0;
    qint64 neededBytes = 0; // estimate for the missing files
    qint64 freeBytes = -1;  // on the cache's volume; -1: unknown
    bool noSource = false;  // a language asked for has no source configured
    std::vector<AheadFile> missing;
    bool fits() const { return freeBytes < 0 || neededBytes <= freeBytes; }
};

// The rate a folder name of the archive states ("Alafasy_128kbps": 128); 0 when it states none.
int folderKbps(const QString &folder);
// A guess at an ayah file's size from the length of the text it reads; see the definition.
qint64 estimatedBytes(int textLength, bool translation, int kbps);
// The set of the request, each file present or missing, with the estimate of the missing.
// Reads the disk: never on the GUI thread.
AheadPlan planAhead(const std::vector<AheadAyah> &ayahs, const AheadRequest &request,
                    const AheadSources &sources);
// Free bytes on the volume that holds the folder (or its nearest existing parent); -1 when
// unknown. Reads the disk: never on the GUI thread.
qint64 freeSpaceAt(const QString &folder);
// The request of the last job that started and did not end with every file complete
// (cancelled, stopped, some files failed), kept across runs; none once a job completes.
std::optional<AheadRequest> unfinishedRequest();
// The user let it go: no request is offered again.
void forgetUnfinished();

// The one download-ahead of the program. GUI thread only; the disk is read on a worker and
// the files come through QuranRemoteDataSource, so neither reading nor playback waits for it.
class DownloadAhead : public QObject {
    Q_OBJECT

public:
    enum class Phase { Idle, Preparing, Running, Finished };
    enum class Outcome {
        None,
        Completed,      // every file was tried; `failed` says how many could not be fetched
        Cancelled,      // by the user
        NoRoom,         // the estimate does not fit the free space; nothing was fetched
        NoSource,       // no source is configured for a language asked for
        StorageFailed,  // a file could not be written: the rest was not tried
        ConnectionLost, // several files in a row failed to reach any server
        Failed,         // the set could not be made (the database or the settings)
    };

    struct Options {
        // Transfers on the network at a time.
        int inFlight = 3;
        // Complete files made durable together, and the longest one waits for the others
        // (see CommitBatch).
        int batchSize = 64;
        std::chrono::milliseconds batchWait{250};
        // Tries per file. A file the servers do not have (404) is not tried again.
        int attempts = 3;
        // Before the second try; doubled before each further one.
        std::chrono::milliseconds retryDelay{2000};
        // This many files in a row failing for the connection end the job: the network is
        // gone, and trying the rest would only count them all as failed.
        int connectionLostAfter = 3;
        // Called off the GUI thread; tests pass their own.
        std::function<qint64(const QString &folder)> freeSpace = freeSpaceAt;
    };

    struct Status {
        Phase phase = Phase::Idle;
        Outcome outcome = Outcome::None;
        AheadRequest request;
        bool cancelling = false;
        int total = 0;            // files of the set
        int done = 0;             // complete: those present at the start and those fetched since
        int fetched = 0;          // fetched by this job
        int failed = 0;           // given up after their tries
        qint64 bytesReceived = 0; // of the files fetched and those under way
        qint64 bytesExpected = 0; // the estimate of the missing files at the start
        qint64 freeBytes = -1;
        bool operator==(const Status &) const = default;
    };

    DownloadAhead(IQuranRepository &repository, QuranRemoteDataSource &remote);
    DownloadAhead(IQuranRepository &repository, QuranRemoteDataSource &remote, Options options);
    ~DownloadAhead() override;

    const Status &status() const { return m_status; }
    bool busy() const
    {
        return m_status.phase == Phase::Preparing || m_status.phase == Phase::Running;
    }
    // Transfers on the network now (for tests).
    int inFlight() const;
    // Files complete and waiting for the batch's sync (for tests).
    int waitingForSync() const;

    // The set of the request as the disk holds it now, with the space it needs and the space
    // there is, under the current settings. Throws NoAudioSourceError, DataError.
    QCoro::Task<AheadPlan> estimate(AheadRequest request);
    // Starts the request under the current settings, which hold for the whole job. False when
    // a job is under way or the request is not valid.
    bool start(AheadRequest request);
    // Aborts the downloads under way; the job ends as Cancelled once they have let go.
    void cancel();

Q_SIGNALS:
    void statusChanged();
    void finished();

private:
    struct Run;

    // Whether a coroutine that woke up may still use the job.
    static bool gone(const QPointer<DownloadAhead> &self);
    QCoro::Task<AheadPlan> prepare(AheadRequest request, AudioSettings settings);
    QCoro::Task<> drive(std::shared_ptr<Run> run);
    QCoro::Task<> worker(std::shared_ptr<Run> run);
    QCoro::Task<> fetch(std::shared_ptr<Run> run, AheadFile file);
    void finish(Outcome outcome);
    void update(bool now);

    IQuranRepository &m_repository;
    QuranRemoteDataSource &m_remote;
    Options m_options;
    Status m_status;
    std::shared_ptr<Run> m_run;
    bool m_updatePending = false;
    bool m_closing = false;
};

// The program's download-ahead, over the process-wide repository and its downloads.
DownloadAhead &downloadAhead();

} // namespace audio
