/*
 * Test double that wraps another IQuranRepository and forwards its calls to it. Calls that return
 * rows, and getPlayingSource, first wait on the private gate(), which can park the caller on a
 * promise and can then throw instead of letting the call through. The test parks calls by setting
 * the public flag and frees them with release(), while the event loop must run for a freed call to
 * go on. File name, URL and existence lookups and downloadSound skip the gate and go straight
 * through.
 */
#pragma once

#include "data/repository/i_quran_repository.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <deque>
#include <memory>

namespace testsupport {

// The real repository, with its database answers held back until the test releases them
// (one gate per call, in call order) and its calls counted. Only the timing is controlled:
// every answer is the real one.
class GatedRepository : public IQuranRepository {
public:
    explicit GatedRepository(IQuranRepository &real) : m_real(real) { }

    // Read once as a call enters gate(). Setting it back to false lets later calls pass, but those
    // already held still need release().
    bool gated = false;
    // Goes up before the gate, so a list call that is still held, or that fails on request, is
    // counted too.
    int sourehListCalls = 0;
    // Used up when a call leaves its gate, not when it is made: with two calls held and a value of
    // 1, the one that resumes first fails.
    int failNextCalls = 0; // the next calls fail with a DataError after their gate

    // Lets the oldest (or the n-th oldest) held call go on.
    void release(std::size_t n = 0)
    {
        // at() throws std::out_of_range when fewer than n + 1 calls are held. Removing a gate
        // shifts the later ones: with three held, release(1) makes the third one number 1.
        auto gate = m_gates.at(n);
        m_gates.erase(m_gates.begin() + std::ptrdiff_t(n));
        gate->start();
        gate->finish();
    }
    std::size_t held() const { return m_gates.size(); }

    QCoro::Task<std::vector<SourehPtr>> getSourehList() override
    {
        ++sourehListCalls;
        co_await gate();
        co_return co_await m_real.getSourehList();
    }
    QCoro::Task<SourehPtr> getSourehById(std::int64_t id) override
    {
        co_await gate();
        co_return co_await m_real.getSourehById(id);
    }
    QCoro::Task<std::vector<SourehItemPtr>> getSourehItems(SourehPtr soureh) override
    {
        // The surah pointer is a by-value parameter, so the coroutine keeps its own copy while the
        // call is held.
        co_await gate();
        co_return co_await m_real.getSourehItems(soureh);
    }
    QCoro::Task<std::vector<SourehItemPtr>> getAyeAll() override
    {
        co_await gate();
        co_return co_await m_real.getAyeAll();
    }
    QCoro::Task<std::vector<AyahLengths>> getAyahLengths(std::int64_t juz) override
    {
        co_await gate();
        co_return co_await m_real.getAyahLengths(juz);
    }
    QCoro::Task<std::vector<SourehItemPtr>> findAyahs(AyeField field, AyeRank rank) override
    {
        co_await gate();
        // Asked for outside the co_await: GCC 12 destroys an owning temporary of a co_await
        // expression (the rank passed on) twice.
        auto found = m_real.findAyahs(field, std::move(rank));
        co_return co_await found;
    }
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getJuzData(std::int64_t juz) override
    {
        co_await gate();
        co_return co_await m_real.getJuzData(juz);
    }
    QCoro::Task<std::map<std::int64_t, SourehPtr>> getPageData(std::int64_t page) override
    {
        co_await gate();
        co_return co_await m_real.getPageData(page);
    }
    QCoro::Task<QString> getPlayingSource(bool isTranslation, audio::ProgressCallback progress,
                                          SourehPtr soureh, SourehItemPtr item,
                                          bool ignoreSoundMode = false,
                                          audio::InterestPtr interest = {}) override
    {
        co_await gate();
        co_return co_await m_real.getPlayingSource(isTranslation, std::move(progress), soureh, item,
                                                   ignoreSoundMode, std::move(interest));
    }
    QCoro::Task<DownloadResponse> downloadSound(bool ignoreSoundMode, bool isTranslation,
                                                audio::ProgressCallback progress, QString fileName,
                                                QString url) override
    {
        // A plain forwarding function, not a coroutine: gated and failNextCalls have no effect on
        // downloads.
        return m_real.downloadSound(ignoreSoundMode, isTranslation, std::move(progress), fileName,
                                    url);
    }
    QString getMp3FileName(const SourehPtr &soureh, const SourehItemPtr &item) override
    {
        return m_real.getMp3FileName(soureh, item);
    }
    QString getDownloadURL(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                           bool ignoreSoundMode = false) override
    {
        return m_real.getDownloadURL(soureh, item, isTranslation, ignoreSoundMode);
    }
    QString getFileURL(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                       bool ignoreSoundMode = false) override
    {
        return m_real.getFileURL(soureh, item, isTranslation, ignoreSoundMode);
    }
    bool fileExists(const SourehPtr &soureh, const SourehItemPtr &item, bool isTranslation,
                    bool ignoreSoundMode = false) override
    {
        return m_real.fileExists(soureh, item, isTranslation, ignoreSoundMode);
    }

private:
    // The promise is queued before the wait, and QCoro tasks start at once, so held() counts a
    // call as soon as it has been made.
    QCoro::Task<> gate()
    {
        if (gated) {
            auto promise = std::make_shared<QPromise<void>>();
            m_gates.push_back(promise);
            co_await promise->future();
        }
        if (failNextCalls > 0) {
            --failNextCalls;
            throw DataError("failure asked for by the test");
        }
    }

    // Not owned: the wrapped repository must outlive this object and the calls still held.
    IQuranRepository &m_real;
    // Oldest call at the front, which is the one release() takes by default.
    std::deque<std::shared_ptr<QPromise<void>>> m_gates;
};

} // namespace testsupport
