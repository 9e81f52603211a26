#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for download tests, plain or over TLS. Runs on the
// thread that creates it; each response is sent in pieces from the event loop.
class AudioTestServer : public QObject {
    Q_OBJECT

public:
    struct Response {
        int status = 200;
        QByteArray body;
        enum class Length { Known, Chunked } length = Length::Known;
        int pieces = 4;         // the body is sent in this many pieces...
        int pauseMs = 10;       // ...with this pause between them
        qint64 closeAfter = -1; // close the connection after this many body bytes
        int holdUntil = 0;      // answer only once this many requests for the path arrived
        // Bodies for the first, second... request of the path (overrides body).
        QList<QByteArray> bodies;
    };

    // Plain HTTP.
    AudioTestServer();
    // HTTPS with the given server certificate and key.
    AudioTestServer(const QSslCertificate &certificate, const QSslKey &key);
    ~AudioTestServer() override;

    bool isListening() const;
    quint16 port() const;
    QString host() const; // "127.0.0.1:<port>"

    void setResponse(const QString &path, const Response &response);
    int requestCount(const QString &path) const { return m_requests.count(path); }
    int totalRequests() const { return m_requests.size(); }
    // Every request path, in the order they arrived.
    QStringList requests() const { return m_requests; }
    // Requests whose connection is still open, and the most there ever were at once.
    int openRequests() const { return m_open; }
    int mostOpenRequests() const { return m_mostOpen; }
    // Stops accepting connections (as a lost network would: connections are refused), and
    // takes them again on the same port. Answers under way go on.
    void stopListening();
    bool listenAgain();

private:
    struct Pending {
        QTcpSocket *socket;
        QString path;
        int ordinal;
    };
    void accept(QTcpSocket *socket);
    void onRequest(QTcpSocket *socket, const QString &path);
    void answer(const Pending &pending);
    void sendPieces(QTcpSocket *socket, QByteArray body, Response response, int offset);

    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    int m_open = 0;
    int m_mostOpen = 0;
    QMap<QString, Response> m_responses;
    QStringList m_requests;
    QList<Pending> m_held;
};

// A throw-away certificate authority and a server certificate for 127.0.0.1 it signed,
// made with the openssl command in a temporary folder.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QString error; // empty on success

    static TestCertificates generate(const QString &folder);
};
