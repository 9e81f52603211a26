#pragma once

#include "data/api/api_service.h"
#include "data/source/i_quran_data_source.h"

#include <memory>

// The audio server, reached through ApiService.
class QuranRemoteDataSource : public IQuranDataSource {
public:
    explicit QuranRemoteDataSource(
        std::unique_ptr<ApiService> api = std::make_unique<ApiService>());

    virtual QCoro::Task<DownloadResponse> downloadSound(audio::AudioSettings settings,
                                                        bool ignoreSoundMode, bool isTranslation,
                                                        audio::ProgressCallback onReceiveProgress,
                                                        QString fileName, QString url);

    ApiService &api() { return *m_api; }

private:
    std::unique_ptr<ApiService> m_api;
};
