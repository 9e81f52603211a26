/*
 * Runs a small TLS server on the loopback address and checks which certificate authorities the
 * clients from httpclient::create() accept. The certificates are made afresh with the openssl
 * command, so no system trusts them beforehand. initTestCase() sets up the files, the server and
 * the URL once, and the tests then share them. A test installs a factory if it needs one, creates
 * a client after that, and passes it to fetch(), which waits for the reply. The installed factory
 * is state shared by the whole process, so cleanup() clears it after each test.
 */
#include "platform/http_client_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Writes a fresh authority and a server certificate for 127.0.0.1 signed by it.
bool makeCertificates(const QString &dir, QString *error)
{
    // The order counts: the last command signs server.csr with ca.key, so both must exist by then.
    // The second authority signs nothing and serves as the wrong one to trust. Each line is later
    // split at single spaces, so no argument may contain a space.
    const QStringList script = {
        "req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=TestCA",
        "req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj /CN=OtherCA",
        "req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1",
        "x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile san.cnf",
    };
    QFile san(dir + "/san.cnf");
    if (!san.open(QIODevice::WriteOnly))
        return false;
    // The client compares the certificate with the host in the URL, which is an IP address here,
    // so the address is listed as an alternative name.
    san.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    san.close();
    for (const QString &line : script) {
        QProcess openssl;
        openssl.setWorkingDirectory(dir);
        openssl.start("openssl", line.split(' '));
        // waitForFinished() is also false when openssl cannot be started. The first failure ends
        // the run, since later commands need the files of earlier ones.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            *error = line + ": " + QString::fromLocal8Bit(openssl.readAllStandardError());
            return false;
        }
    }
    return true;
}

QSslCertificate loadCert(const QString &path)
{
    const auto certs = QSslCertificate::fromPath(path);
    // A missing or unreadable file gives a null certificate instead of an access to an empty list.
    return certs.isEmpty() ? QSslCertificate() : certs.first();
}

// Answers every connection with one small HTTP response over TLS.
class TinyHttpsServer : public QSslServer {
public:
    TinyHttpsServer(const QString &dir)
    {
        QFile keyFile(dir + "/server.key");
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(loadCert(dir + "/server.pem"));
        conf.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
        // This is the server's side: it asks the client for no certificate. Whether the client
        // checks the server is not affected.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(conf);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
                    // The socket closes only after the pending response has been written out.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

// What a request ended with. On a timeout the body is empty and the error is TimeoutError.
struct Outcome {
    QNetworkReply::NetworkError error;
    QByteArray body;
};

// Blocks until the reply finishes or 30 seconds pass. The wait runs the event loop, which the
// server in this same thread needs in order to answer. With `weakenVerification` the request
// itself asks for no peer check, as a careless caller might.
Outcome fetch(QNetworkAccessManager *client, const QUrl &url, bool weakenVerification = false)
{
    QNetworkRequest request(url);
    if (weakenVerification) {
        QSslConfiguration conf = request.sslConfiguration();
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(conf);
    }
    std::unique_ptr<QNetworkReply> reply(client->get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(30000))
        return {QNetworkReply::TimeoutError, {}};
    return {reply->error(), reply->readAll()};
}

} // namespace

class TestHttpClientFactory : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TinyHttpsServer> m_server;
    QUrl m_url;

private Q_SLOTS:
    void initTestCase()
    {
        // Missing TLS support fails the run instead of skipping it, so the checks below cannot
        // drop out unnoticed.
        if (!QSslSocket::supportsSsl())
            QFAIL("TLS is not available to Qt");
        QString error;
        QVERIFY2(makeCertificates(m_dir.path(), &error), qPrintable(error));
        m_server = std::make_unique<TinyHttpsServer>(m_dir.path());
        // No port is given, so the system picks a free one. The URL can be built only after this
        // call.
        QVERIFY(m_server->listen(QHostAddress::LocalHost));
        m_url = QUrl(QStringLiteral("https://127.0.0.1:%1/file.mp3").arg(m_server->serverPort()));
    }
    // Qt Test calls this after a failed test too, so one test's factory does not reach the next.
    void cleanup() { httpclient::install(nullptr); }

    void defaultFactoryRejectsAnUnknownAuthority()
    {
        std::unique_ptr<QNetworkAccessManager> client(httpclient::create());
        QCOMPARE(fetch(client.get(), m_url).error, QNetworkReply::SslHandshakeFailedError);
        // A caller cannot switch verification off on its own request.
        QCOMPARE(fetch(client.get(), m_url, true).error, QNetworkReply::SslHandshakeFailedError);
    }

    // The same server is fetched under two factories. With its own authority installed the body
    // arrives; with the unrelated one the handshake fails. The second half also shows that
    // install() replaces the earlier factory instead of adding to its authorities.
    void installedFactoryTrustsItsExtraAuthorityOnly()
    {
        httpclient::install(std::make_unique<MyHttpOverrides>(
            QList<QSslCertificate>{loadCert(m_dir.path() + "/ca.pem")}));
        std::unique_ptr<QNetworkAccessManager> client(httpclient::create());
        const Outcome ok = fetch(client.get(), m_url);
        QCOMPARE(ok.error, QNetworkReply::NoError);
        QCOMPARE(ok.body, QByteArray("hello"));

        httpclient::install(std::make_unique<MyHttpOverrides>(
            QList<QSslCertificate>{loadCert(m_dir.path() + "/other.pem")}));
        std::unique_ptr<QNetworkAccessManager> other(httpclient::create());
        QCOMPARE(fetch(other.get(), m_url).error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(fetch(other.get(), m_url, true).error, QNetworkReply::SslHandshakeFailedError);
    }

    // Both clients are alive at the same time, so different addresses do mean different objects.
    // `owner` deletes its children at the end of the test.
    void eachCallMakesANewClient()
    {
        QObject owner;
        QNetworkAccessManager *a = httpclient::create(&owner);
        QNetworkAccessManager *b = httpclient::create(&owner);
        QVERIFY(a != b);
        QCOMPARE(a->parent(), &owner);
    }
};

// The guiless main creates a QCoreApplication, whose event loop the network classes need.
QTEST_GUILESS_MAIN(TestHttpClientFactory)
#include "test_http_client_factory.moc"
