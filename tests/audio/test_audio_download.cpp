// getPlayingSource and ApiService against real HTTP and HTTPS servers on 127.0.0.1.
#include "audio_test_server.h"

#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/repository/quran_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/http_client_factory.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <random>

namespace {

struct Progress {
    qint64 received;
    qint64 total;
};

struct Outcome {
    std::optional<QString> path;
    std::exception_ptr error;

    std::optional<DownloadError> downloadError() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const DownloadError &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
    QString what() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

QCoro::Task<Outcome> capture(QCoro::Task<QString> task)
{
    Outcome outcome;
    try {
        outcome.path = co_await task;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

QByteArray noise(int size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything under the audio folders: partial or temporary files must never stay behind.
QStringList filesUnder(const QString &root)
{
    QStringList names;
    for (const QString &sub : {QStringLiteral("torvani"), QStringLiteral("translation")}) {
        const QDir dir(QDir(root).filePath(sub));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            names << sub + QLatin1Char('/') + name;
    }
    return names;
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestAudioDownload : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_certDir;
    TestCertificates m_certs;
    std::unique_ptr<AudioTestServer> m_http;
    std::unique_ptr<AudioTestServer> m_https;
    std::unique_ptr<testsupport::TempAppSupport> m_support;
    QuranRemoteDataSource m_remote;
    QList<Progress> m_progress;

    static SourehPtr soureh(std::int64_t id)
    {
        auto s = std::make_shared<Soureh>();
        s->id = id;
        s->verse = 300;
        return s;
    }
    static SourehItemPtr aye(std::int64_t verse)
    {
        auto item = std::make_shared<SourehItem>();
        item->verse = verse;
        item->chapter = 77; // never used for the name
        return item;
    }

    Outcome fetch(std::int64_t mode, bool isTranslation, std::int64_t s, std::int64_t v,
                  bool ignoreSoundMode = false, const QString &qari = QStringLiteral("torvani"))
    {
        m_progress.clear();
        auto onProgress = [this](std::int64_t received, std::int64_t total) {
            m_progress << Progress{received, total};
        };
        return QCoro::waitFor(capture(
            audio::getPlayingSource(m_remote, audio::AudioSettings{qari, mode}, isTranslation,
                                    onProgress, soureh(s), aye(v), ignoreSoundMode)));
    }

    // With the base addresses of the preference store, as the repository reads them.
    Outcome fetchFromCurrentSources(std::int64_t mode, bool isTranslation, std::int64_t s,
                                    std::int64_t v)
    {
        audio::AudioSettings settings = audio::currentSettings();
        settings.qari = QStringLiteral("torvani");
        settings.playingSoundMode = mode;
        return QCoro::waitFor(capture(
            audio::getPlayingSource(m_remote, settings, isTranslation, {}, soureh(s), aye(v))));
    }

    void setHosts(const QString &recitation, const QString &translation)
    {
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("recitationHost"), recitation));
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("translationHost"), translation));
    }

    QString supportRoot() const { return m_support->path() + QStringLiteral("/support"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_certDir.isValid());
        m_certs = TestCertificates::generate(m_certDir.path());
        QVERIFY2(m_certs.error.isEmpty(), qPrintable(m_certs.error));
        // Only this process's client factory trusts the test authority.
        httpclient::install(
            std::make_unique<MyHttpOverrides>(QList<QSslCertificate>{m_certs.authority}));
        m_http = std::make_unique<AudioTestServer>();
        m_https = std::make_unique<AudioTestServer>(m_certs.server, m_certs.serverKey);
        QVERIFY(m_http->isListening());
        QVERIFY(m_https->isListening());
    }

    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        setHosts(m_http->host(), m_https->host());
    }

    void cleanup()
    {
        m_support.reset();
        PreferenceStore::reset();
    }

    void presentFileMakesNoRequest()
    {
        const QString path = audio::getFileURL(audio::AudioSettings{QStringLiteral("torvani"), 1},
                                               *soureh(3), *aye(7), false, false);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("whatever is there is used");
        file.close();
        const int before = m_http->totalRequests() + m_https->totalRequests();

        const Outcome out = fetch(1, true, 3, 7);
        QCOMPARE(out.what(), QString());
        QCOMPARE(*out.path, path);
        QCOMPARE(m_http->totalRequests() + m_https->totalRequests(), before);
        QVERIFY(m_progress.isEmpty());
    }

    void downloadsWithProgress_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("known length") << false;
        QTest::newRow("unknown length") << true;
    }
    void downloadsWithProgress()
    {
        QFETCH(bool, chunked);
        const QString serverPath = chunked ? QStringLiteral("/quran/torvani/002255.mp3")
                                           : QStringLiteral("/quran/torvani/001001.mp3");
        AudioTestServer::Response response;
        response.body = noise(96 * 1024, 1);
        response.length = chunked ? AudioTestServer::Response::Length::Chunked
                                  : AudioTestServer::Response::Length::Known;
        response.pieces = 6;
        response.pauseMs = 30;
        m_http->setResponse(serverPath, response);

        const Outcome out = chunked ? fetch(1, false, 2, 255) : fetch(1, false, 1, 1);
        QCOMPARE(out.what(), QString());
        QCOMPARE(readFile(*out.path), response.body);
        QVERIFY(out.path->endsWith(QDir::toNativeSeparators(serverPath.mid(6)))); // torvani/<name>
        QCOMPARE(filesUnder(supportRoot()).size(), 1);

        QVERIFY2(m_progress.size() >= 2, "the body came in pieces; progress should show them");
        qint64 last = 0;
        for (const Progress &p : m_progress) {
            QCOMPARE(p.total, chunked ? qint64(-1) : qint64(response.body.size()));
            QVERIFY(p.received > last);
            last = p.received;
        }
        QCOMPARE(last, qint64(response.body.size()));

        // The second request finds the file.
        const Outcome again = chunked ? fetch(1, false, 2, 255) : fetch(1, false, 1, 1);
        QCOMPARE(*again.path, *out.path);
        QCOMPARE(m_http->requestCount(serverPath), 1);
    }

    void languageDecidesServerAndFolder_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<bool>("isTranslation");
        QTest::addColumn<bool>("ignoreSoundMode");
        QTest::addColumn<bool>("translation");
        QTest::newRow("mode 1, asks translation") << qint64(1) << true << false << false;
        QTest::newRow("mode 2, asks recitation") << qint64(2) << false << false << true;
        QTest::newRow("mode 3, recitation") << qint64(3) << false << false << false;
        QTest::newRow("mode 4, translation") << qint64(4) << true << false << true;
        QTest::newRow("ignored mode 2, recitation") << qint64(2) << false << true << false;
        QTest::newRow("ignored mode 1, translation") << qint64(1) << true << true << true;
    }
    void languageDecidesServerAndFolder()
    {
        QFETCH(qint64, mode);
        QFETCH(bool, isTranslation);
        QFETCH(bool, ignoreSoundMode);
        QFETCH(bool, translation);
        const QByteArray body = noise(5000, 2);
        AudioTestServer::Response response;
        response.body = body;
        const QString recitationPath = QStringLiteral("/quran/torvani/114006.mp3");
        const QString translationPath = QStringLiteral("/quran/darvelintarjome/114006.mp3");
        m_http->setResponse(recitationPath, response);
        m_https->setResponse(translationPath, response);
        const int recitationBefore = m_http->requestCount(recitationPath);
        const int translationBefore = m_https->requestCount(translationPath);

        const Outcome out = fetch(mode, isTranslation, 114, 6, ignoreSoundMode);
        QCOMPARE(out.what(), QString());
        QCOMPARE(readFile(*out.path), body);
        const QString folder =
            translation ? QStringLiteral("translation") : QStringLiteral("torvani");
        QCOMPARE(*out.path, QDir::toNativeSeparators(supportRoot() + QLatin1Char('/') + folder
                                                     + QStringLiteral("/114006.mp3")));
        QCOMPARE(m_https->requestCount(translationPath) - translationBefore, translation ? 1 : 0);
        QCOMPARE(m_http->requestCount(recitationPath) - recitationBefore, translation ? 0 : 1);
    }

    void refusedStatusesLeaveNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("no such ayah");
        QTest::newRow("500") << 500 << QByteArray("server trouble");
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("202 with a body") << 202 << noise(3000, 3);
    }
    void refusedStatusesLeaveNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AudioTestServer::Response response;
        response.status = status;
        response.body = body;
        m_http->setResponse(QStringLiteral("/quran/torvani/009129.mp3"), response);

        const Outcome out = fetch(1, false, 9, 129);
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::Other);
        QCOMPARE(error->statusCode(), status);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
        if (status >= 300)
            QVERIFY(m_progress.isEmpty()); // an error page is not the file
    }

    void createdIsAccepted()
    {
        AudioTestServer::Response response;
        response.status = 201;
        response.body = noise(7000, 8);
        m_http->setResponse(QStringLiteral("/quran/torvani/018010.mp3"), response);
        const Outcome out = fetch(1, false, 18, 10);
        QCOMPARE(out.what(), QString());
        QCOMPARE(readFile(*out.path), response.body);
    }

    void failingProgressListenerLeavesNoFile()
    {
        AudioTestServer::Response response;
        response.body = noise(40 * 1024, 9);
        m_http->setResponse(QStringLiteral("/quran/torvani/019001.mp3"), response);
        auto throwing = [](std::int64_t, std::int64_t) {
            throw std::runtime_error("listener gone");
        };
        const Outcome out = QCoro::waitFor(capture(
            audio::getPlayingSource(m_remote, audio::AudioSettings{QStringLiteral("torvani"), 1},
                                    false, throwing, soureh(19), aye(1))));
        QCOMPARE(out.what(), QStringLiteral("listener gone"));
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    void emptyBodyWithKnownLengthReportsNoProgress()
    {
        AudioTestServer::Response response;
        response.body = QByteArray();
        m_http->setResponse(QStringLiteral("/quran/torvani/100011.mp3"), response);
        const Outcome out = fetch(1, false, 100, 11);
        QCOMPARE(out.what(), QString());
        QVERIFY(m_progress.isEmpty());
        QVERIFY(QFileInfo::exists(*out.path));
    }

    void droppedConnectionLeavesNoFile_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("known length") << false;
        QTest::newRow("chunked") << true;
    }
    void droppedConnectionLeavesNoFile()
    {
        QFETCH(bool, chunked);
        const QString serverPath = QStringLiteral("/quran/torvani/005003.mp3");
        AudioTestServer::Response response;
        response.body = noise(80 * 1024, 4);
        response.length = chunked ? AudioTestServer::Response::Length::Chunked
                                  : AudioTestServer::Response::Length::Known;
        response.pieces = 8;
        response.closeAfter = 40 * 1024;
        m_http->setResponse(serverPath, response);

        const Outcome dropped = fetch(1, false, 5, 3);
        const auto error = dropped.downloadError();
        QVERIFY2(error.has_value(), qPrintable(dropped.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::Other);
        QVERIFY(!m_progress.isEmpty()); // part of the body did arrive
        QCOMPARE(filesUnder(supportRoot()), QStringList());

        // The network is back: the next request downloads again, whole.
        response.closeAfter = -1;
        m_http->setResponse(serverPath, response);
        const int before = m_http->requestCount(serverPath);
        const Outcome retried = fetch(1, false, 5, 3);
        QCOMPARE(retried.what(), QString());
        QCOMPARE(readFile(*retried.path), response.body);
        QCOMPARE(m_http->requestCount(serverPath), before + 1);
    }

    void nothingListeningIsAConnectionError()
    {
        setHosts(QStringLiteral("127.0.0.1:%1").arg(closedPort()),
                 QStringLiteral("127.0.0.1:%1").arg(closedPort()));
        for (bool isTranslation : {false, true}) {
            const Outcome out = fetch(3, isTranslation, 1, 2);
            const auto error = out.downloadError();
            QVERIFY2(error.has_value(), qPrintable(out.what()));
            QCOMPARE(error->kind(), DownloadError::Kind::ConnectionError);
            QCOMPARE(error->statusCode(), 0);
        }
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    void overlappingRequestsLeaveOneWholeFile()
    {
        // The two answers differ, so a file mixing them would show.
        AudioTestServer::Response response;
        response.bodies = {noise(256 * 1024, 5), noise(256 * 1024, 6)};
        response.pieces = 16;
        response.pauseMs = 5;
        response.holdUntil = 2;
        m_http->setResponse(QStringLiteral("/quran/torvani/036001.mp3"), response);

        const audio::AudioSettings settings{QStringLiteral("torvani"), 1};
        auto first =
            capture(audio::getPlayingSource(m_remote, settings, false, {}, soureh(36), aye(1)));
        auto second =
            capture(audio::getPlayingSource(m_remote, settings, false, {}, soureh(36), aye(1)));
        const Outcome a = QCoro::waitFor(std::move(first));
        const Outcome b = QCoro::waitFor(std::move(second));
        QCOMPARE(a.what(), QString());
        QCOMPARE(b.what(), QString());
        QCOMPARE(*a.path, *b.path);
        QCOMPARE(m_http->requestCount(QStringLiteral("/quran/torvani/036001.mp3")), 2);
        const QByteArray content = readFile(*a.path);
        QVERIFY(content == response.bodies.at(0) || content == response.bodies.at(1));
        QCOMPARE(filesUnder(supportRoot()), QStringList{QStringLiteral("torvani/036001.mp3")});
    }

    void untrustedCertificateIsRefused()
    {
        m_https->setResponse(QStringLiteral("/quran/darvelintarjome/001002.mp3"),
                             AudioTestServer::Response{200, "x"});
        httpclient::install(nullptr); // the default factory does not know the test authority
        const Outcome out = fetch(2, true, 1, 2);
        httpclient::install(
            std::make_unique<MyHttpOverrides>(QList<QSslCertificate>{m_certs.authority}));
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(filesUnder(supportRoot()), QStringList());
        // With the authority the same file downloads.
        QCOMPARE(fetch(2, true, 1, 2).what(), QString());
    }

    void reciterKeyThatIsNotANameIsRefused_data()
    {
        QTest::addColumn<QString>("qari");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("path") << QStringLiteral("../../elsewhere");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("query") << QStringLiteral("torvani?x=1");
        QTest::newRow("empty") << QString();
    }
    void reciterKeyThatIsNotANameIsRefused()
    {
        QFETCH(QString, qari);
        const int before = m_http->totalRequests();
        const Outcome out = fetch(1, false, 1, 1, false, qari);
        QVERIFY(out.error);
        QVERIFY(!out.downloadError().has_value());
        QCOMPARE(m_http->totalRequests(), before);
        QVERIFY(QDir(m_support->path()).entryList(QDir::Files).isEmpty());
    }

    void baseAddressesWithPathsKeepEachSourceApart()
    {
        auto setBases = [](const QString &recitation, const QString &translation) {
            QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationBaseUrl"),
                                                          recitation));
            QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationBaseUrl"),
                                                          translation));
        };
        const QByteArray mirrorA = noise(6000, 20), mirrorB = noise(6000, 21),
                         translation = noise(6000, 22), hostA = noise(6000, 23);
        m_http->setResponse(QStringLiteral("/mirror/a/torvani/001002.mp3"),
                            AudioTestServer::Response{200, mirrorA});
        m_http->setResponse(QStringLiteral("/mirror/b/001002.mp3"),
                            AudioTestServer::Response{200, mirrorB});
        m_https->setResponse(QStringLiteral("/data/translations/Fooladvand/001002.mp3"),
                             AudioTestServer::Response{200, translation});
        m_http->setResponse(QStringLiteral("/quran/torvani/001002.mp3"),
                            AudioTestServer::Response{200, hostA});

        // Mode 3 asks for both languages; each comes from its base address, the whole
        // prefix before the file name (with or without a closing '/').
        setBases(QStringLiteral("http://%1/mirror/a/torvani").arg(m_http->host()),
                 QStringLiteral("https://%1/data/translations/Fooladvand/").arg(m_https->host()));
        const Outcome a = fetchFromCurrentSources(3, false, 1, 2);
        const Outcome t = fetchFromCurrentSources(3, true, 1, 2);
        QCOMPARE(a.what(), QString());
        QCOMPARE(t.what(), QString());
        QCOMPARE(readFile(*a.path), mirrorA);
        QCOMPARE(readFile(*t.path), translation);
        QCOMPARE(m_http->requestCount(QStringLiteral("/mirror/a/torvani/001002.mp3")), 1);
        QCOMPARE(m_https->requestCount(QStringLiteral("/data/translations/Fooladvand/001002.mp3")),
                 1);
        // Inside the language folders, one folder per source.
        const QString root = QDir::toNativeSeparators(supportRoot()) + QDir::separator();
        QVERIFY2(a.path->startsWith(root + QStringLiteral("torvani") + QDir::separator()
                                    + QStringLiteral("127.0.0.1_")),
                 qPrintable(*a.path));
        QVERIFY2(t.path->startsWith(root + QStringLiteral("translation") + QDir::separator()),
                 qPrintable(*t.path));
        QCOMPARE(QFileInfo(*a.path).dir().dirName(),
                 audio::sourceFolderName(
                     QStringLiteral("http://%1/mirror/a/torvani/").arg(m_http->host())));

        // Another recitation source: the file of the first is not taken for it.
        setBases(QStringLiteral("http://%1/mirror/b/").arg(m_http->host()), QString());
        const Outcome b = fetchFromCurrentSources(1, false, 1, 2);
        QCOMPARE(b.what(), QString());
        QCOMPARE(readFile(*b.path), mirrorB);
        QVERIFY(*b.path != *a.path);
        // Without base addresses the host entries and the plain layout are back; no source
        // lent its file to another.
        setBases(QString(), QString());
        const Outcome h = fetchFromCurrentSources(1, false, 1, 2);
        QCOMPARE(h.what(), QString());
        QCOMPARE(*h.path, root + QStringLiteral("torvani") + QDir::separator()
                              + QStringLiteral("001002.mp3"));
        QCOMPARE(readFile(*h.path), hostA);
        QCOMPARE(readFile(*a.path), mirrorA);
        QCOMPARE(readFile(*b.path), mirrorB);

        // Back to the first source: its file is still there and used without a request.
        setBases(QStringLiteral("http://%1/mirror/a/torvani/").arg(m_http->host()), QString());
        QCOMPARE(*fetchFromCurrentSources(1, false, 1, 2).path, *a.path);
        QCOMPARE(m_http->requestCount(QStringLiteral("/mirror/a/torvani/001002.mp3")), 1);
    }

    void silentConnectionIsATimeout_data()
    {
        QTest::addColumn<bool>("headersFirst");
        QTest::newRow("no answer at all") << false;
        QTest::newRow("silent in the middle of the body") << true;
    }
    void silentConnectionIsATimeout()
    {
        QFETCH(bool, headersFirst);
        QuranRemoteDataSource remote(std::make_unique<ApiService>(ApiService::ClientFactory{},
                                                                  std::chrono::milliseconds(1500)));
        AudioTestServer::Response response;
        response.body = noise(20000, 12);
        if (headersFirst) {
            response.pieces = 2;
            response.pauseMs = 600000;
        } else {
            response.holdUntil = 1000;
        }
        m_http->setResponse(QStringLiteral("/quran/torvani/002003.mp3"), response);
        const Outcome out = QCoro::waitFor(capture(
            audio::getPlayingSource(remote, audio::AudioSettings{QStringLiteral("torvani"), 1},
                                    false, {}, soureh(2), aye(3))));
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::ConnectionTimeout);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    void silentDownloadReachesTheReaderAsAConnectionFailure()
    {
        auto remote = std::make_unique<QuranRemoteDataSource>(std::make_unique<ApiService>(
            ApiService::ClientFactory{}, std::chrono::milliseconds(1500)));
        QuranRepository repository(nullptr, std::move(remote)); // no database needed for audio
        auto bloc = std::make_shared<SourehTextBloc>(repository);
        std::optional<SourehSoundError> error;
        bloc->subscribe([&error](const SourehTextState &state) {
            if (const auto *e = std::get_if<SourehSoundError>(&state))
                error = *e;
        });
        AudioTestServer::Response silent;
        silent.holdUntil = 1000;
        m_http->setResponse(QStringLiteral("/quran/torvani/002005.mp3"), silent);
        bloc->add(PlaySound{soureh(2), aye(5), false, 7});
        QTRY_VERIFY_WITH_TIMEOUT(error.has_value(), 20000);
        QCOMPARE(error->exception->message, QStringLiteral("خطا در اتصال به اینترنت"));
        QCOMPARE(error->request, std::uint64_t(7));
        bloc->close();
    }

    void slowButSteadyDownloadIsNoTimeout()
    {
        // Longer in all than the stall time-out, but never silent for long.
        QuranRemoteDataSource remote(std::make_unique<ApiService>(ApiService::ClientFactory{},
                                                                  std::chrono::milliseconds(1500)));
        AudioTestServer::Response response;
        response.body = noise(24000, 13);
        response.pieces = 12;
        response.pauseMs = 150;
        m_http->setResponse(QStringLiteral("/quran/torvani/002004.mp3"), response);
        const Outcome out = QCoro::waitFor(capture(
            audio::getPlayingSource(remote, audio::AudioSettings{QStringLiteral("torvani"), 1},
                                    false, {}, soureh(2), aye(4))));
        QCOMPARE(out.what(), QString());
        QCOMPARE(readFile(*out.path), response.body);
    }

    void folderAtTheAudioPathCountsAsMissing()
    {
        const audio::AudioSettings settings{QStringLiteral("torvani"), 1};
        const QString path = audio::getFileURL(settings, *soureh(4), *aye(5), false, false);
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!audio::fileExists(settings, *soureh(4), *aye(5), false, false));
        m_http->setResponse(QStringLiteral("/quran/torvani/004005.mp3"),
                            AudioTestServer::Response{200, noise(3000, 14)});

        // The download is tried and fails as a download into a bad place does; the folder is
        // never handed out as the audio.
        const Outcome out = fetch(1, false, 4, 5);
        QVERIFY(out.error);
        QVERIFY(!out.path);
        QVERIFY2(!out.downloadError().has_value(), qPrintable(out.what()));
        QCOMPARE(m_http->requestCount(QStringLiteral("/quran/torvani/004005.mp3")), 1);
        QVERIFY(QFileInfo(path).isDir());
    }

    void successWithoutAFileIsFileNotFound()
    {
        // A data source that reports success without having written anything.
        class SilentRemote : public QuranRemoteDataSource {
        public:
            QCoro::Task<DownloadResponse> downloadSound(audio::AudioSettings, bool, bool,
                                                        audio::ProgressCallback, QString,
                                                        QString) override
            {
                co_return DownloadResponse{201, {}, 0};
            }
        } remote;
        const Outcome out = QCoro::waitFor(capture(
            audio::getPlayingSource(remote, audio::AudioSettings{QStringLiteral("torvani"), 1},
                                    false, {}, soureh(1), aye(1))));
        QCOMPARE(out.what(), QStringLiteral("File Not Found Exception"));
        QVERIFY(!out.downloadError().has_value());
    }
};

QTEST_GUILESS_MAIN(TestAudioDownload)
#include "test_audio_download.moc"
