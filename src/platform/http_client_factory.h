#pragma once

#include <QList>
#include <QSslCertificate>

#include <memory>

class QNetworkAccessManager;
class QObject;

// The process-wide factory of the program's HTTP clients. Start-up installs one; every
// client the program creates comes from httpclient::create(). Server certificates are
// always verified against the system's roots and any extra authorities given here (tests
// add the authority of their local HTTPS server); verification is never switched off.
class MyHttpOverrides {
public:
    explicit MyHttpOverrides(QList<QSslCertificate> extraCaCertificates = {});
    virtual ~MyHttpOverrides();

    // A new client with the platform's defaults, owned by parent (or the caller).
    virtual QNetworkAccessManager *createHttpClient(QObject *parent = nullptr) const;

    const QList<QSslCertificate> &extraCaCertificates() const { return m_extraCa; }

private:
    QList<QSslCertificate> m_extraCa;
};

namespace httpclient {

// Makes factory the process-wide one (replacing any earlier one). Null restores the
// default factory.
void install(std::unique_ptr<MyHttpOverrides> factory);

// The installed factory, or a default one if none was installed.
const MyHttpOverrides &current();

// Counts installs, so a client kept from an earlier factory can be told apart.
unsigned generation();

// Shorthand for current().createHttpClient(parent).
QNetworkAccessManager *create(QObject *parent = nullptr);

} // namespace httpclient
