/*
 * Serves canned HTTP answers on the loopback address and makes the certificates its TLS form
 * needs. A connection is read up to the blank line that ends the request head; the path is then
 * logged, matched to the answer registered for it, perhaps held until enough requests have come,
 * and sent in pieces from timers. It all runs on one thread, so a client there gets its answer
 * only while the event loop turns. An answer has to be registered before its request arrives,
 * since an unknown path gets a 404.
 */
#include "audio_test_server.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

AudioTestServer::AudioTestServer()
{
    m_server = new QTcpServer(this);
    // One signal may stand for several waiting connections, so the queue is drained until it gives
    // null.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    // Port 0 lets the system choose a free port. It is kept in m_port because a closed server no
    // longer reports it, and listenAgain() must come back to the same address.
    m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
}

AudioTestServer::AudioTestServer(const QSslCertificate &certificate, const QSslKey &key)
{
    auto *server = new QSslServer(this);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
    server->setSslConfiguration(config);
    m_server = server;
    // QSslServer emits this once the handshake is done, so accept() gets an encrypted socket and
    // handles it like a plain one.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
}

AudioTestServer::~AudioTestServer() = default;

void AudioTestServer::stopListening()
{
    m_server->close();
}

bool AudioTestServer::listenAgain()
{
    // An open server counts as success, since listen() fails on a server that is already
    // listening.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, m_port);
}

bool AudioTestServer::isListening() const
{
    return m_server->isListening();
}

quint16 AudioTestServer::port() const
{
    return m_port;
}

QString AudioTestServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void AudioTestServer::setResponse(const QString &path, const Response &response)
{
    m_responses[path] = response;
}

void AudioTestServer::accept(QTcpSocket *socket)
{
    socket->setParent(this);
    // A request head may arrive split over several reads, so the bytes gather in a buffer that the
    // calls of the lambda share.
    auto buffer = std::make_shared<QByteArray>();
    auto read = [this, socket, buffer] {
        if (buffer->contains("\r\n\r\n"))
            return; // one request per connection
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // "GET /a.mp3 HTTP/1.1" splits into three parts, the path being the second; a line of one
        // part gives an empty path.
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        onRequest(socket,
                  requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString());
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that came before readyRead was connected would not be announced again.
    if (socket->bytesAvailable() > 0)
        read();
}

void AudioTestServer::onRequest(QTcpSocket *socket, const QString &path)
{
    // Logged first, so that the counts below include this request: the first one for a path has
    // ordinal 1.
    m_requests << path;
    if (socket->state() == QAbstractSocket::ConnectedState) {
        m_mostOpen = qMax(m_mostOpen, ++m_open);
        connect(socket, &QTcpSocket::disconnected, this, [this] { --m_open; });
    }
    const int ordinal = m_requests.count(path);
    const Response response = m_responses.value(path, Response{404, "not here"});
    const Pending pending{socket, path, ordinal};
    // With holdUntil 2 the first request is parked and the second releases both. A count that is
    // never reached, such as 1000, makes a server that stays silent.
    if (response.holdUntil > 0) {
        m_held << pending;
        if (m_requests.count(path) < response.holdUntil)
            return;
        // Everyone waiting for this path is answered at once, so the transfers overlap.
        const QList<Pending> held = m_held;
        m_held.clear();
        for (const Pending &p : held)
            answer(p);
        return;
    }
    answer(pending);
}

void AudioTestServer::answer(const Pending &pending)
{
    const Response response = m_responses.value(pending.path, Response{404, "not here"});
    QByteArray body = response.body;
    // Request 1 takes bodies[0]; once the list is used up, the plain body serves.
    if (pending.ordinal - 1 < response.bodies.size())
        body = response.bodies.at(pending.ordinal - 1);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
    head += "Content-Type: audio/mpeg\r\nConnection: close\r\n";
    // HTTP gives these two statuses no body, so no length or encoding is announced.
    if (response.status == 204 || response.status == 304) {
        body.clear();
    } else if (response.length == Response::Length::Known) {
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    } else {
        head += "Transfer-Encoding: chunked\r\n";
    }
    head += "\r\n";
    pending.socket->write(head);
    sendPieces(pending.socket, body, response, 0);
}

void AudioTestServer::sendPieces(QTcpSocket *socket, QByteArray body, Response response, int offset)
{
    QPointer<QTcpSocket> guard(socket);
    const bool chunked = response.length == Response::Length::Chunked && response.status != 204;
    // Rounded up, so a short piece comes last: 10 bytes in 4 pieces give 13 / 4 = 3, sent as 3, 3,
    // 3 and 1. An empty body is finished in the first call.
    const qsizetype pieceSize =
        qMax<qsizetype>(1, (body.size() + response.pieces - 1) / qMax(1, response.pieces));
    qsizetype size = qMin<qsizetype>(pieceSize, body.size() - offset);
    bool closing = false;
    // With closeAfter 40960 and pieces of 10240, the fourth piece reaches 30720 + 10240 and is the
    // last. A limit inside a piece cuts it short.
    if (response.closeAfter >= 0 && offset + size >= response.closeAfter) {
        size = qMax<qsizetype>(0, response.closeAfter - offset);
        closing = true;
    }
    if (size > 0) {
        const QByteArray piece = body.mid(offset, size);
        // Chunk sizes are hexadecimal: 16384 bytes are announced as 4000.
        if (chunked)
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        else
            socket->write(piece);
    }
    const qsizetype next = offset + size;
    if (closing) {
        // A dropped connection in the middle of the body: no terminating chunk.
        socket->disconnectFromHost();
        return;
    }
    if (next >= body.size()) {
        if (chunked)
            socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The guard is null if the socket was deleted during the pause, which ends the sending. Body
    // and response are copies, so a later setResponse() does not change an answer under way.
    QTimer::singleShot(response.pauseMs, this, [this, guard, body, response, next] {
        if (guard)
            sendPieces(guard, body, response, int(next));
    });
}

// The steps build on each other: the authority, then the server's key and signing request, then
// the signed certificate. The first failure fills error and returns early.
TestCertificates TestCertificates::generate(const QString &folder)
{
    TestCertificates result;
    const QDir dir(folder);
    auto run = [&](const QStringList &args) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        openssl.start(QStringLiteral("openssl"), args);
        // Also false when the command cannot be started, so a missing openssl is reported too.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            result.error = QStringLiteral("openssl %1: %2")
                               .arg(args.join(QLatin1Char(' ')),
                                    QString::fromLocal8Bit(openssl.readAllStandardError()));
            return false;
        }
        return true;
    };
    QFile ext(dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly))
        return result.error = QStringLiteral("cannot write server.ext"), result;
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // -nodes leaves the keys unencrypted, as no pass phrase is given when they are read below.
    const QStringList ec = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                           QStringLiteral("-out"), QStringLiteral("ca.pem"),
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=Audio Test Authority"), QStringLiteral("-addext"),
                           QStringLiteral("basicConstraints=critical,CA:TRUE"),
                           QStringLiteral("-addext"),
                           QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
        return result;
    if (!run(QStringList{QStringLiteral("req")} + ec
             + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                           QStringLiteral("-out"), QStringLiteral("server.csr"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}))
        return result;
    if (!run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
              QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
              QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
              QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
              QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
        return result;
    auto readAll = [&](const QString &name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    result.authority = QSslCertificate(readAll(QStringLiteral("ca.pem")));
    result.server = QSslCertificate(readAll(QStringLiteral("server.pem")));
    result.serverKey = QSslKey(readAll(QStringLiteral("server.key")), QSsl::Ec);
    // A file that could not be opened reads as empty bytes and ends up here as a null certificate
    // or key.
    if (result.authority.isNull() || result.server.isNull() || result.serverKey.isNull())
        result.error = QStringLiteral("the generated certificates could not be read");
    return result;
}
