#pragma once

#include "data/api/api_service.h"
#include "data/source/i_quran_data_source.h"

#include <QHash>

#include <memory>

class AudioDownloadFlight;

// The audio sources, reached through ApiService. One download per local file at a time:
// a request for a file that is already being fetched waits for that download and shares
// its result; the download is aborted once every request waiting for it has withdrawn
// its interest. A request without a batch that finds the file fetched with one hurries it
// (see CommitBatch).
class QuranRemoteDataSource : public IQuranDataSource {
public:
    explicit QuranRemoteDataSource(
        std::unique_ptr<ApiService> api = std::make_unique<ApiService>());
    ~QuranRemoteDataSource() override;

    virtual QCoro::Task<DownloadResponse> downloadSound(QString url, QString target,
                                                        audio::ProgressCallback onReceiveProgress,
                                                        audio::InterestPtr interest = {},
                                                        std::shared_ptr<CommitBatch> batch = {});

    ApiService &api() { return *m_api; }
    // Downloads under way (for tests).
    int downloadsInFlight() const { return int(m_flights->size()); }

private:
    using Flights = QHash<QString, std::shared_ptr<AudioDownloadFlight>>; // by local file

    std::unique_ptr<ApiService> m_api;
    // Shared with the downloads, which may end after this source is gone.
    std::shared_ptr<Flights> m_flights = std::make_shared<Flights>();
};
