#include "data/source/quran_remote_data_source.h"

QuranRemoteDataSource::QuranRemoteDataSource(std::unique_ptr<ApiService> api)
    : m_api(std::move(api))
{
}

QCoro::Task<DownloadResponse>
QuranRemoteDataSource::downloadSound(audio::AudioSettings settings, bool ignoreSoundMode,
                                     bool isTranslation, audio::ProgressCallback onReceiveProgress,
                                     QString fileName, QString url)
{
    co_return co_await m_api->downloadFile(std::move(settings), ignoreSoundMode, isTranslation,
                                           std::move(onReceiveProgress), std::move(fileName),
                                           std::move(url));
}
