/*
 * Hands out network access managers that force peer verification on each https request. install()
 * swaps the factory held in one process-wide slot, and create() asks whichever factory current()
 * finds there, or a default one without extra authorities. A client copies the authority list when
 * it is built, so a later install() leaves existing clients as they are; a changed generation()
 * tells their holders.
 */
#include "platform/http_client_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

#include <atomic>

namespace {

// Re-asserts peer verification on every request, so a request built elsewhere with a
// weakened configuration cannot switch it off, and adds the factory's extra authorities.
class VerifyingNetworkAccessManager : public QNetworkAccessManager {
public:
    VerifyingNetworkAccessManager(QList<QSslCertificate> extraCa, QObject *parent)
        : QNetworkAccessManager(parent), m_extraCa(std::move(extraCa))
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override
    {
        if (original.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return QNetworkAccessManager::createRequest(op, original, outgoingData);
        // The request arrives const, so TLS settings are changed on a copy that keeps the caller's
        // other settings.
        QNetworkRequest request(original);
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_extraCa.isEmpty()) {
            // Adding authorities stops Qt from loading the system roots on demand, so
            // they are listed explicitly alongside.
            QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
            roots += m_extraCa;
            ssl.setCaCertificates(roots);
        }
        request.setSslConfiguration(ssl);
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }

private:
    QList<QSslCertificate> m_extraCa;
};

// A function-local static is built on first use, so install() works even during another file's
// static initialisation.
std::unique_ptr<MyHttpOverrides> &installed()
{
    static std::unique_ptr<MyHttpOverrides> factory;
    return factory;
}

std::atomic<unsigned> installs{0};

} // namespace

MyHttpOverrides::MyHttpOverrides(QList<QSslCertificate> extraCaCertificates)
    : m_extraCa(std::move(extraCaCertificates))
{
}

MyHttpOverrides::~MyHttpOverrides() = default;

QNetworkAccessManager *MyHttpOverrides::createHttpClient(QObject *parent) const
{
    return new VerifyingNetworkAccessManager(m_extraCa, parent);
}

namespace httpclient {

void install(std::unique_ptr<MyHttpOverrides> factory)
{
    installed() = std::move(factory);
    // Counts a null factory too, so a return to the default is noticed as well.
    ++installs;
}

unsigned generation()
{
    return installs;
}

// The reference holds only until the next install(), which destroys the factory it replaces.
const MyHttpOverrides &current()
{
    static const MyHttpOverrides fallback;
    const auto &factory = installed();
    return factory ? *factory : fallback;
}

QNetworkAccessManager *create(QObject *parent)
{
    return current().createHttpClient(parent);
}

} // namespace httpclient
