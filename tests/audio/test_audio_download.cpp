// getPlayingSource and ApiService against real HTTP and HTTPS servers on 127.0.0.1.
#include "audio_test_server.h"

#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/http_client_factory.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <random>

namespace {

// One call of the progress callback. `total` is -1 when the server did not announce a length.
struct Progress {
    qint64 received;
    qint64 total;
};

// How a fetch ended. After capture exactly one of the two is set: the path on success, else the
// exception.
struct Outcome {
    std::optional<QString> path;
    std::exception_ptr error;

    // An exception_ptr shows its type only when thrown again. Nothing comes back both for success
    // and for an error of another type, so a test that expects another type checks `error` as
    // well.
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
    // Empty on success, so comparing it with an empty string asserts success and prints the
    // exception's message when that fails.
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

// Turns a thrown exception into a value, so that waitFor returns in both cases and two overlapping
// requests can be looked at one after the other. The task is taken by value: the coroutine's frame
// owns it until it has finished.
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

// Bytes that begin like an MP3 (an ID3 tag), then noise.
QByteArray noise(int size, unsigned seed)
{
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on
    // every run and different seeds tell files apart.
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = static_cast<char>(rng());
    // The length stays `size` even below three bytes: 5000 gives 3 + 4997, and 2 gives "ID" and
    // nothing more. Without the tag the noise could be refused as not being audio.
    return QByteArray("ID3").left(size) + bytes.mid(3);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under the support folder but the preference file: partial or temporary
// files must never stay behind.
QStringList filesUnder(const QString &root)
{
    QStringList names;
    // Hidden and system files are listed too, because a temporary file may be either. Folders are
    // not: an empty reciter's folder left by a failed download does not count.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(root).relativeFilePath(it.next());
        if (name != QStringLiteral("tallowen.json"))
            names << name;
    }
    names.sort();
    return names;
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free one. The number must be read before close(), after which
    // serverPort() gives 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Both servers and m_remote live through the whole run, while the support folder and the
// preferences are renewed for each test. Requests are thus counted from the first test on: a test
// either has a server path to itself and compares the count, or takes the difference from a count
// made before. Servers and client share this thread, so an answer is sent just while a test waits
// in an event loop.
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
    // The file name takes its surah from the Soureh: surah 2, ayah 255 must give 002255, where the
    // chapter set here would give 077255.
    static SourehItemPtr aye(std::int64_t verse)
    {
        auto item = std::make_shared<SourehItem>();
        item->verse = verse;
        item->chapter = 77; // never used for the name
        return item;
    }

    // Runs one request to its end and returns how it went; waitFor spins the event loop that the
    // servers answer from. The recitation comes from the HTTP server and the translation from the
    // HTTPS one. Mode and `isTranslation` together decide which is fetched; with `ignoreSoundMode`
    // the flag alone does.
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

    // The archive and the fallback laid out as the public ones are, on the loopback server.
    void setArchive(const QString &archive, const QString &fallback)
    {
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), archive));
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("audioFallbackUrl"), fallback));
    }
    // Reads the archive and fallback addresses from the preferences, so setArchive must come
    // first. The mode is made to agree with `translation`, 2 or 1, so that it cannot turn the
    // request into the other kind. Without `remote` the shared source is used.
    Outcome fetchReciter(const QString &qari, bool translation, std::int64_t s, std::int64_t v,
                         QuranRemoteDataSource *remote = nullptr)
    {
        audio::AudioSettings settings = audio::currentSettings();
        settings.qari = qari;
        settings.playingSoundMode = translation ? 2 : 1;
        return QCoro::waitFor(capture(audio::getPlayingSource(remote ? *remote : m_remote, settings,
                                                              translation, {}, soureh(s), aye(v))));
    }

    // A window short enough for a test; the rate asked of it is far below any loopback
    // transfer's.
    static ApiService::Limits shortLimits()
    {
        // At least 1024 bytes are asked for in 1.5 seconds. slowButSteadyDownloadIsNoTimeout sends
        // about 20000 in that time, a silent server none.
        ApiService::Limits limits;
        limits.rateWindow = std::chrono::milliseconds(1500);
        limits.minBytesPerWindow = 1024;
        return limits;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_certDir.isValid());
        // The certificates come first: the HTTPS server needs the server's pair and the client
        // factory the authority. A failed check here keeps all the tests from running, rather than
        // letting them fail one by one.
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
        // The folder must be in place before setHosts, which writes the preferences into it.
        m_support = std::make_unique<testsupport::TempAppSupport>();
        setHosts(m_http->host(), m_https->host());
        // Nothing but the loopback servers; the tests of the archives set their own.
        setArchive(QString(), QString());
        // Gives the tests the same chosen reciter to start from; the one that plays through the
        // bloc names none of its own, yet expects this one's path.
        auto info = std::make_shared<SettingInfo>();
        info->qari = QStringLiteral("torvani");
        settingChangeNotifier().setValue(info);
    }

    // Drops the folder and the preference store together, so that the next init starts with a new
    // pair. The servers stay, with the responses set and the requests counted so far.
    void cleanup()
    {
        m_support.reset();
        PreferenceStore::reset();
    }

    // A file at the expected path is handed out as it is. What is written here is no MP3, which
    // shows that the content is not looked at again. Mode 1 turns the request for the translation
    // into one for the recitation, so the file laid out for the recitation answers it.
    void presentFileMakesNoRequest()
    {
        const QString path = audio::getFileURL(audio::AudioSettings{QStringLiteral("torvani"), 1},
                                               *soureh(3), *aye(7), false, false);
        // QFile creates the file but not the folders above it.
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
        // Each row has its own path, because the count at the end is compared with 1 and the
        // server still remembers the row before.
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
        // mid(6) cuts off "/quran" and leaves "/torvani/001001.mp3", the reciter's folder and the
        // file name.
        QVERIFY(out.path->endsWith(QDir::toNativeSeparators(serverPath.mid(6)))); // torvani/<name>
        QCOMPARE(filesUnder(supportRoot()).size(), 1);

        // Pieces can meet in the socket's buffer and be read as one, so six reports are not
        // certain, but a single one would mean no visible progress.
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

    // Mode 1 gives the recitation and mode 2 the translation, whatever is asked for. The rows with
    // modes 3 and 4 get what the flag asks for, and so do modes 1 and 2 when the sound mode is
    // ignored: the last row asks for the translation in mode 1 and gets it.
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
        // Both servers offer the same body, so the content cannot tell them apart; the counts and
        // the folder do. The counts are differences, because all the rows use the same two paths.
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

    // A missing file (404, 410), server trouble (500, 503) and the rest are told apart by kind.
    // The rows 204 and 202 show that a 2xx status is not enough; 202 has a body that would pass as
    // MP3, so the status alone must refuse it.
    void refusedStatusesLeaveNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<DownloadError::Kind>("kind");
        using K = DownloadError::Kind;
        QTest::newRow("404") << 404 << QByteArray("no such ayah") << K::NotFound;
        QTest::newRow("410") << 410 << QByteArray("gone") << K::NotFound;
        QTest::newRow("500") << 500 << QByteArray("server trouble") << K::ServerError;
        QTest::newRow("503") << 503 << QByteArray("later") << K::ServerError;
        QTest::newRow("403") << 403 << QByteArray("no") << K::Other;
        QTest::newRow("204") << 204 << QByteArray() << K::Other;
        QTest::newRow("202 with a body") << 202 << noise(3000, 3) << K::Other;
    }
    void refusedStatusesLeaveNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(DownloadError::Kind, kind);
        AudioTestServer::Response response;
        response.status = status;
        response.body = body;
        m_http->setResponse(QStringLiteral("/quran/torvani/009129.mp3"), response);

        const Outcome out = fetch(1, false, 9, 129);
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), kind);
        QCOMPARE(error->statusCode(), status);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
        // The 2xx rows are left out: the test leaves open whether their body is reported before it
        // is refused.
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

    // An exception from the caller's own listener must come out of the request with its message
    // unchanged, and whatever had arrived by then must go. The lambda throws on any report, so the
    // first one ends the download.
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

    // Bodies that are not an ayah's MP3 never take its name; once the server sends the
    // file, the next request stores it.
    void bodiesThatAreNotAudioAreNeverStored_data()
    {
        // An error page can come with status 200, so the content has to be judged. The chunked
        // rows have no Content-Length: an empty body shows there at the end of the stream and not
        // in the header. Two bytes are too few for the ID3 tag.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("HTML page")
            << QByteArray("<!DOCTYPE html><html><body>blocked</body></html>") << false;
        QTest::newRow("HTML page, chunked")
            << QByteArray("<html>" + QByteArray(90000, 'x')) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("empty, chunked") << QByteArray() << true;
        QTest::newRow("two bytes") << QByteArray("ab") << false;
    }
    void bodiesThatAreNotAudioAreNeverStored()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, chunked);
        const QString serverPath = QStringLiteral("/quran/torvani/100011.mp3");
        AudioTestServer::Response response;
        response.body = body;
        response.length = chunked ? AudioTestServer::Response::Length::Chunked
                                  : AudioTestServer::Response::Length::Known;
        m_http->setResponse(serverPath, response);
        const Outcome out = fetch(1, false, 100, 11);
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::NotAudio);
        QCOMPARE(filesUnder(supportRoot()), QStringList());

        // The same path now gives a real file. It is fetched and stored, so the refusal left
        // neither a file nor a memory of it behind.
        response.body = noise(5000, 30);
        m_http->setResponse(serverPath, response);
        const Outcome fixed = fetch(1, false, 100, 11);
        QCOMPARE(fixed.what(), QString());
        QCOMPARE(readFile(*fixed.path), response.body);
    }

    void mpegFrameSyncCountsAsAudio()
    {
        // The first eleven bits are the sync, the next two the version and two more the layer. FB
        // is 111 11 01 1, MPEG-1 and layer III; F9 is 111 11 00 1, where layer 00 is reserved. Two
        // bytes are enough to decide.
        QVERIFY(looksLikeMp3(QByteArray::fromHex("fffb9064"))); // MPEG-1 layer III
        QVERIFY(looksLikeMp3(QByteArray::fromHex("fff3")));     // MPEG-2 layer III
        QVERIFY(looksLikeMp3("ID3\x04"));
        QVERIFY(!looksLikeMp3(QByteArray::fromHex("ffe9"))); // reserved version
        QVERIFY(!looksLikeMp3(QByteArray::fromHex("fff9"))); // reserved layer
        QVERIFY(!looksLikeMp3("<htm"));
        QVERIFY(!looksLikeMp3(QByteArray()));
    }

    // A length in the header can be refused at once; a chunked body gives no warning, so its bytes
    // have to be counted as they come.
    void oversizedBodiesAreRefused_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("announced") << false;
        QTest::newRow("unannounced") << true;
    }
    void oversizedBodiesAreRefused()
    {
        QFETCH(bool, chunked);
        ApiService::Limits limits;
        // 64 KiB against a body of 200 KiB in pieces of 10 KiB, so the limit is passed in the
        // middle of the transfer. The limit belongs to the ApiService, hence a data source of its
        // own here instead of fetch, which uses the shared one.
        limits.maxBytes = 64 * 1024;
        QuranRemoteDataSource remote(
            std::make_unique<ApiService>(ApiService::ClientFactory{}, limits));
        AudioTestServer::Response response;
        response.body = noise(200 * 1024, 31);
        response.pieces = 20;
        response.length = chunked ? AudioTestServer::Response::Length::Chunked
                                  : AudioTestServer::Response::Length::Known;
        m_http->setResponse(QStringLiteral("/quran/torvani/002006.mp3"), response);
        m_progress.clear();
        const Outcome out = QCoro::waitFor(capture(audio::getPlayingSource(
            remote, audio::AudioSettings{QStringLiteral("torvani"), 1}, false,
            [this](std::int64_t r, std::int64_t t) {
                m_progress << Progress{r, t};
            },
            soureh(2), aye(6))));
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::NotAudio);
        for (const Progress &p : m_progress)
            QVERIFY(p.received <= limits.maxBytes);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    // Without a bound on redirects this request would not end. A bare QTcpServer is used because
    // AudioTestServer::Response has no place for a Location header.
    void redirectLoopFails()
    {
        // Each address sends the client on to itself.
        QTcpServer loop;
        QVERIFY(loop.listen(QHostAddress::LocalHost, 0));
        connect(&loop, &QTcpServer::newConnection, this, [&loop] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied.
            while (QTcpSocket *socket = loop.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, &loop] {
                    socket->readAll();
                    socket->write("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:"
                                  + QByteArray::number(loop.serverPort())
                                  + "/quran/torvani/001003.mp3\r\nContent-Length: 0\r\n"
                                    "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        setHosts(QStringLiteral("127.0.0.1:%1").arg(loop.serverPort()), m_https->host());
        const Outcome out = fetch(1, false, 1, 3);
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::Other);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    // With a known length the missing bytes give the break away; a chunked body shows it just by
    // the final chunk that did not come.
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
        // Half of the 80 KiB is sent and then the connection closes, so a download well under way
        // has to be cleaned up.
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
        // Counted from here, because the dropped attempt and the row before used the same path.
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
        // Mode 3 lets the flag decide, so the loop tries the HTTP address and the HTTPS one. No
        // answer came, hence status 0.
        for (bool isTranslation : {false, true}) {
            const Outcome out = fetch(3, isTranslation, 1, 2);
            const auto error = out.downloadError();
            QVERIFY2(error.has_value(), qPrintable(out.what()));
            QCOMPARE(error->kind(), DownloadError::Kind::ConnectionError);
            QCOMPARE(error->statusCode(), 0);
        }
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    // A QCoro task runs as soon as it is created, up to its first wait, so both requests are under
    // way before any byte can arrive. The second finds the first one's download and joins it,
    // which the count of 1 shows before the event loop has turned.
    void overlappingRequestsShareOneDownload()
    {
        AudioTestServer::Response response;
        response.body = noise(256 * 1024, 5);
        response.pieces = 16;
        response.pauseMs = 5;
        m_http->setResponse(QStringLiteral("/quran/torvani/036001.mp3"), response);

        const audio::AudioSettings settings{QStringLiteral("torvani"), 1};
        QList<Progress> second;
        auto a1 =
            capture(audio::getPlayingSource(m_remote, settings, false, {}, soureh(36), aye(1)));
        auto a2 = capture(audio::getPlayingSource(
            m_remote, settings, false,
            [&second](std::int64_t r, std::int64_t t) {
                second << Progress{r, t};
            },
            soureh(36), aye(1)));
        QCOMPARE(m_remote.downloadsInFlight(), 1);
        const Outcome a = QCoro::waitFor(std::move(a1));
        const Outcome b = QCoro::waitFor(std::move(a2));
        QCOMPARE(a.what(), QString());
        QCOMPARE(b.what(), QString());
        QCOMPARE(*a.path, *b.path);
        QCOMPARE(m_http->requestCount(QStringLiteral("/quran/torvani/036001.mp3")), 1);
        QVERIFY(!second.isEmpty()); // the request that joined sees the progress too
        QCOMPARE(readFile(*a.path), response.body);
        QCOMPARE(filesUnder(supportRoot()), QStringList{QStringLiteral("torvani/036001.mp3")});
        QCOMPARE(m_remote.downloadsInFlight(), 0);
    }

    // Each caller holds an interest of its own in one shared download, and the download lasts
    // while one of them remains. At 64 pieces with 200 ms between them the transfer takes over 12
    // seconds, so it is still running at both withdrawals.
    void downloadNobodyWantsIsAborted()
    {
        AudioTestServer::Response response;
        response.body = noise(64 * 1024, 40);
        response.pieces = 64;
        response.pauseMs = 200;
        m_http->setResponse(QStringLiteral("/quran/torvani/036002.mp3"), response);
        const audio::AudioSettings settings{QStringLiteral("torvani"), 1};
        auto first = std::make_shared<audio::DownloadInterest>();
        auto second = std::make_shared<audio::DownloadInterest>();
        auto a1 = capture(audio::getPlayingSource(m_remote, settings, false, {}, soureh(36), aye(2),
                                                  false, first));
        auto a2 = capture(audio::getPlayingSource(m_remote, settings, false, {}, soureh(36), aye(2),
                                                  false, second));
        // Waits until the server has seen the request, so that a transfer really under way is
        // aborted and not one that has yet to start.
        QTRY_COMPARE(m_http->requestCount(QStringLiteral("/quran/torvani/036002.mp3")), 1);
        // One still waits: the download goes on.
        first->withdraw();
        QCOMPARE(m_remote.downloadsInFlight(), 1);
        // Nobody waits: it ends at once, and leaves nothing.
        second->withdraw();
        const Outcome a = QCoro::waitFor(std::move(a1));
        const Outcome b = QCoro::waitFor(std::move(a2));
        for (const Outcome &out : {a, b}) {
            const auto error = out.downloadError();
            QVERIFY2(error.has_value(), qPrintable(out.what()));
            QCOMPARE(error->kind(), DownloadError::Kind::Cancelled);
        }
        QCOMPARE(m_remote.downloadsInFlight(), 0);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
    }

    void untrustedCertificateIsRefused()
    {
        m_https->setResponse(QStringLiteral("/quran/darvelintarjome/001002.mp3"),
                             AudioTestServer::Response{200, noise(2000, 3)});
        httpclient::install(nullptr); // the default factory does not know the test authority
        const Outcome out = fetch(2, true, 1, 2);
        // Put back before the checks: a failing one returns at once and would leave the later
        // tests without the authority.
        httpclient::install(
            std::make_unique<MyHttpOverrides>(QList<QSslCertificate>{m_certs.authority}));
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(filesUnder(supportRoot()), QStringList());
        // With the authority the same file downloads.
        QCOMPARE(fetch(2, true, 1, 2).what(), QString());
    }

    // The reciter's key becomes part of a path on disk and of a web address. Keys like these would
    // climb out of the folder, act as a separator or start a query string.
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
        // Refused before the network is tried, so the error is not a DownloadError and the server
        // sees nothing.
        QVERIFY(!out.downloadError().has_value());
        QCOMPARE(m_http->totalRequests(), before);
        // Looks beside the support folder, where ".." would lead: support/../001001.mp3 lies in
        // this folder.
        QVERIFY(QDir(m_support->path()).entryList(QDir::Files).isEmpty());
    }

    // Surah and ayah make the archive's file name, 108 and 2 giving 108002.mp3, and the reciter's
    // key picks the folder. The translation is asked for with a reciter's key set and still has
    // its own folder, on the server as on disk. Different seeds give three different bodies, so a
    // mix-up would show in the content.
    void archiveServesEachReciterAndTheTranslation()
    {
        setArchive(QStringLiteral("http://%1/data/").arg(m_http->host()),
                   QStringLiteral("http://%1/audio/").arg(m_http->host()));
        const QByteArray alafasy = noise(4000, 50), husary = noise(4000, 51),
                         translation = noise(4000, 52);
        m_http->setResponse("/data/Alafasy_128kbps/108002.mp3", {200, alafasy});
        m_http->setResponse("/data/Husary_128kbps/108002.mp3", {200, husary});
        m_http->setResponse("/data/translations/Fooladvand_Hedayatfar_40Kbps/108002.mp3",
                            {200, translation});
        const int before = m_http->totalRequests();
        const Outcome a = fetchReciter("alafasy", false, 108, 2);
        const Outcome h = fetchReciter("husary", false, 108, 2);
        const Outcome t = fetchReciter("alafasy", true, 108, 2);
        QCOMPARE(a.what(), QString());
        QCOMPARE(h.what(), QString());
        QCOMPARE(t.what(), QString());
        // One reciter's file is never another's.
        QCOMPARE(readFile(*a.path), alafasy);
        QCOMPARE(readFile(*h.path), husary);
        QCOMPARE(readFile(*t.path), translation);
        QCOMPARE(filesUnder(supportRoot()).size(), 3);
        QVERIFY(QDir(supportRoot()).relativeFilePath(*a.path).startsWith("alafasy/"));
        QVERIFY(QDir(supportRoot()).relativeFilePath(*h.path).startsWith("husary/"));
        QVERIFY(QDir(supportRoot()).relativeFilePath(*t.path).startsWith("translation/"));
        QCOMPARE(m_http->totalRequests() - before, 3);
    }

    // Whatever stops the archive, the fallback's file of the same ayah is fetched, and
    // nothing of the failed attempt stays behind.
    void archiveFailuresFallBack_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("404") << "404";
        QTest::newRow("500") << "500";
        QTest::newRow("HTML with 200") << "html";
        QTest::newRow("refused") << "refused";
        QTest::newRow("a byte now and then") << "trickle";
        QTest::newRow("never answers") << "silent";
    }
    void archiveFailuresFallBack()
    {
        QFETCH(QString, fault);
        ApiService::Limits limits;
        // A short window, because the trickling and the silent archive are ended by it and not by
        // anything the server does.
        limits.rateWindow = std::chrono::milliseconds(700);
        limits.minBytesPerWindow = 1024;
        QuranRemoteDataSource remote(
            std::make_unique<ApiService>(ApiService::ClientFactory{}, limits));
        const QString archivePath = QStringLiteral("/data/Alafasy_128kbps/108002.mp3");
        AudioTestServer::Response response{200, noise(20000, 53)};
        if (fault == "404" || fault == "500") {
            response = {fault.toInt(), "no"};
        } else if (fault == "html") {
            response.body = "<html><body>blocked</body></html>";
        } else if (fault == "trickle") {
            // One byte every 300 ms is two or three in the 700 ms window, far under 1024. The
            // connection is not silent, so waiting for silence would not end it.
            response.pieces = 20000;
            response.pauseMs = 300;
        } else if (fault == "silent") {
            // A thousand requests for the path do not come, so the answer is held back for good.
            response.holdUntil = 1000;
        }
        m_http->setResponse(archivePath, response);
        const QByteArray fallback = noise(6000, 54);
        // The fallback numbers the ayahs through the whole Quran: 108:2 is the 6206th of 6236. The
        // archive's name for the same ayah is 108002.
        m_http->setResponse("/audio/128/ar.alafasy/6206.mp3", {200, fallback});
        const int fallbackBefore = m_http->requestCount("/audio/128/ar.alafasy/6206.mp3");
        const QString archiveHost =
            fault == "refused" ? QStringLiteral("127.0.0.1:%1").arg(closedPort()) : m_http->host();
        setArchive(QStringLiteral("http://%1/data/").arg(archiveHost),
                   QStringLiteral("http://%1/audio/").arg(m_http->host()));

        const Outcome out = fetchReciter("alafasy", false, 108, 2, &remote);
        QCOMPARE(out.what(), QString());
        QCOMPARE(readFile(*out.path), fallback);
        QCOMPARE(m_http->requestCount("/audio/128/ar.alafasy/6206.mp3") - fallbackBefore, 1);
        QCOMPARE(filesUnder(supportRoot()),
                 QStringList{QDir(supportRoot()).relativeFilePath(*out.path)});
        // The fallback's file is used from now on, without asking anyone.
        const int before = m_http->totalRequests();
        QCOMPARE(*fetchReciter("alafasy", false, 108, 2, &remote).path, *out.path);
        QCOMPARE(m_http->totalRequests(), before);
    }

    // Two sources fail in two ways, with a 404 and a refused connection. The caller gets the
    // archive's reason, not that of the source tried last.
    void whenEverySourceFailsTheArchiveNamesTheCause()
    {
        setArchive(QStringLiteral("http://%1/data/").arg(m_http->host()),
                   QStringLiteral("http://127.0.0.1:%1/audio/").arg(closedPort()));
        const Outcome out = fetchReciter("alafasy", false, 1, 4); // 404 on the archive
        const auto error = out.downloadError();
        QVERIFY2(error.has_value(), qPrintable(out.what()));
        QCOMPARE(error->kind(), DownloadError::Kind::NotFound);
        QCOMPARE(filesUnder(supportRoot()), QStringList());
        // No archive and no fallback edition: no source at all.
        setArchive(QString(), QStringLiteral("http://%1/audio/").arg(m_http->host()));
        const Outcome none = fetchReciter("mansoori", false, 1, 4);
        // Rethrowing a null exception_ptr is undefined, so there must be an error before its type
        // is checked.
        QVERIFY(none.error);
        QVERIFY_THROWS_EXCEPTION(NoAudioSourceError, std::rethrow_exception(none.error));
    }

    // The server has the file, so the fault lies in storing it, and the type of the error has to
    // say so.
    void unwritableFolderIsAStorageFailure()
    {
        setArchive(QStringLiteral("http://%1/data/").arg(m_http->host()), QString());
        m_http->setResponse("/data/Alafasy_128kbps/001005.mp3", {200, noise(3000, 55)});
        // A file where the reciter's folder should be: nothing can be created below it.
        QVERIFY(QDir().mkpath(supportRoot()));
        // A file in the folder's place stops the folder from being made whatever the user's
        // rights, where changed permissions might not.
        QFile blocker(supportRoot() + QStringLiteral("/alafasy"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Outcome out = fetchReciter("alafasy", false, 1, 5);
        QVERIFY(out.error);
        QVERIFY_THROWS_EXCEPTION(AudioStorageError, std::rethrow_exception(out.error));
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
        QuranRemoteDataSource remote(
            std::make_unique<ApiService>(ApiService::ClientFactory{}, shortLimits()));
        AudioTestServer::Response response;
        response.body = noise(20000, 12);
        if (headersFirst) {
            response.pieces = 2;
            // The first 10000 bytes arrive, then nothing for ten minutes, far longer than the
            // window of 1.5 seconds.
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

    // Follows a stalled download the whole way up: data source, repository, bloc, and the state
    // that a screen would get. The source has the short limits, so the failure comes soon.
    void silentDownloadReachesTheReaderAsAConnectionFailure()
    {
        auto remote = std::make_unique<QuranRemoteDataSource>(
            std::make_unique<ApiService>(ApiService::ClientFactory{}, shortLimits()));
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
        // The 7 numbers the request and must come back in the error, so that the answer can be
        // tied to the request it belongs to.
        bloc->add(PlaySound{soureh(2), aye(5), false, 7});
        // The bloc works on from the event loop, so the test polls for the state; 20 seconds leave
        // ample room over the 1.5-second window.
        QTRY_VERIFY_WITH_TIMEOUT(error.has_value(), 20000);
        QCOMPARE(error->exception->message, QStringLiteral("خطا در اتصال به اینترنت"));
        QCOMPARE(error->request, std::uint64_t(7));
        bloc->close();
    }

    void slowButSteadyDownloadIsNoTimeout()
    {
        // Longer in all than the stall time-out, but never silent for long.
        QuranRemoteDataSource remote(
            std::make_unique<ApiService>(ApiService::ClientFactory{}, shortLimits()));
        AudioTestServer::Response response;
        response.body = noise(24000, 13);
        // Twelve pieces with eleven pauses take at least 1650 ms, more than the window of 1500 ms,
        // while about 20000 bytes arrive in a window that asks for 1024.
        response.pieces = 12;
        response.pauseMs = 150; // 2000 bytes every 150 ms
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
        // Makes a folder that is itself called like the MP3. A plain test for existence would take
        // it for the audio.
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

    // getPlayingSource has to look for the file itself after the download, and not rely on the
    // status it is told.
    void successWithoutAFileIsFileNotFound()
    {
        // A data source that reports success without having written anything.
        class SilentRemote : public QuranRemoteDataSource {
        public:
            QCoro::Task<DownloadResponse> downloadSound(QString, QString, audio::ProgressCallback,
                                                        audio::InterestPtr,
                                                        std::shared_ptr<CommitBatch>) override
            {
                // 201 is a status that counts as success, so the missing file is the one thing
                // that can fail here.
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

// Runs on QCoreApplication, which has the event loop the servers need but asks for no display. The
// class is declared in a .cpp file, so its moc output is included below.
QTEST_GUILESS_MAIN(TestAudioDownload)
#include "test_audio_download.moc"
