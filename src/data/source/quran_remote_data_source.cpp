#include "data/source/quran_remote_data_source.h"

#include "common/detached.h"

#include <QCoroSignal>
#include <QObject>

#include <deque>

// One download and everyone waiting for it.
class AudioDownloadFlight : public QObject {
    Q_OBJECT

public:
    struct Waiter {
        audio::InterestPtr interest; // null: wanted to the end
        audio::ProgressCallback progress;
        std::uint64_t listener = 0;
    };
    // A deque: a progress callback may add a waiter while the others are being called.
    std::deque<Waiter> waiters;
    // Withdrawn when no waiter wants the file any more; the download listens to it.
    audio::InterestPtr wanted = std::make_shared<audio::DownloadInterest>();
    bool done = false;
    DownloadResponse response;
    std::exception_ptr failure;
    std::shared_ptr<CommitBatch> batch; // of the request that started it

    void checkWanted()
    {
        for (const Waiter &waiter : waiters) {
            if (!waiter.interest || !waiter.interest->withdrawn())
                return;
        }
        wanted->withdraw();
    }
    void progress(std::int64_t received, std::int64_t total)
    {
        // Those there now; one added meanwhile hears from the next piece on.
        for (std::size_t i = 0, count = waiters.size(); i < count; ++i) {
            const Waiter &waiter = waiters[i];
            if (waiter.progress && (!waiter.interest || !waiter.interest->withdrawn()))
                waiter.progress(received, total);
        }
    }

Q_SIGNALS:
    void finished();
};

namespace {

QCoro::Task<> run(ApiService &api,
                  std::shared_ptr<QHash<QString, std::shared_ptr<AudioDownloadFlight>>> flights,
                  std::shared_ptr<AudioDownloadFlight> flight, QString url, QString target)
{
    const std::shared_ptr<CommitBatch> batch = flight->batch;
    // Named, not written into the co_await: GCC 12 destroys a lambda that is converted to a
    // coroutine's std::function parameter inside a co_await twice, and this one holds the
    // flight, which then died under the requests still waiting for it.
    const audio::ProgressCallback progress = [flight](std::int64_t received, std::int64_t total) {
        flight->progress(received, total);
    };
    try {
        flight->response = co_await api.downloadFile(url, target, progress, flight->wanted, batch);
    } catch (...) {
        flight->failure = std::current_exception();
    }
    flight->done = true;
    if (flights->value(target) == flight)
        flights->remove(target);
    for (const AudioDownloadFlight::Waiter &waiter : flight->waiters) {
        if (waiter.interest)
            waiter.interest->forget(waiter.listener);
    }
    Q_EMIT flight->finished();
}

} // namespace

QuranRemoteDataSource::QuranRemoteDataSource(std::unique_ptr<ApiService> api)
    : m_api(std::move(api))
{
}

QuranRemoteDataSource::~QuranRemoteDataSource()
{
    const Flights flights = *m_flights; // a withdrawal may end a download at once
    for (const auto &flight : flights)
        flight->wanted->withdraw();
}

QCoro::Task<DownloadResponse> QuranRemoteDataSource::downloadSound(
    QString url, QString target, audio::ProgressCallback onReceiveProgress,
    audio::InterestPtr interest, std::shared_ptr<CommitBatch> batch)
{
    std::shared_ptr<AudioDownloadFlight> flight = m_flights->value(target);
    // One that nobody wanted any more is on its way out: this request starts afresh.
    const bool starts = !flight || flight->wanted->withdrawn();
    if (starts) {
        flight = std::make_shared<AudioDownloadFlight>();
        flight->batch = batch;
        m_flights->insert(target, flight);
    } else if (flight->batch && flight->batch != batch) {
        // The reader waits for a file the download ahead is fetching: not for its batch.
        flight->batch->hurry(target);
    }
    AudioDownloadFlight::Waiter waiter{interest, std::move(onReceiveProgress), 0};
    if (interest) {
        std::weak_ptr<AudioDownloadFlight> weak = flight;
        waiter.listener = interest->onWithdraw([weak] {
            if (auto f = weak.lock())
                f->checkWanted();
        });
    }
    flight->waiters.push_back(std::move(waiter));
    if (starts)
        runDetached(run(*m_api, m_flights, flight, url, target), "downloading an audio file");
    if (!flight->done)
        co_await qCoro(flight.get(), &AudioDownloadFlight::finished);
    if (flight->failure)
        std::rethrow_exception(flight->failure);
    co_return flight->response;
}

#include "quran_remote_data_source.moc"
