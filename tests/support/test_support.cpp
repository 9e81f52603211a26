/*
 * Shared fixtures for the tests: the asset bundle, small whole-file helpers and a temporary
 * application-support folder that replaces the program's own while a TempAppSupport object lives.
 */
#include "support/test_support.h"

#include "platform/app_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QtTest>

namespace testsupport {

void registerAssets()
{
    // The static initializer registers the bundle once per process, however often this is called.
    static const bool ok = QResource::registerResource(QStringLiteral(NORAVEL_ASSETS_RCC));
    if (!ok)
        qFatal("cannot register the asset bundle %s", NORAVEL_ASSETS_RCC);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed QVERIFY returns from this helper only; the calling test runs on, though it is
    // already marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TempAppSupport::TempAppSupport()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    // A sub-folder that does not exist yet, as on a first run.
    appsupport::overrideDirectory(QDir(m_dir.path()).filePath(QStringLiteral("support")));
}

TempAppSupport::~TempAppSupport()
{
    appsupport::overrideDirectory({});
}

QString TempAppSupport::file(const QString &name) const
{
    return appsupport::filePath(name);
}

} // namespace testsupport
