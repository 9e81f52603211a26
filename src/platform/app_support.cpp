#include "platform/app_support.h"

#include "common/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace appsupport {
namespace {
QString &overridden()
{
    static QString path;
    return path;
}
} // namespace

void initIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Noravel"));
    QCoreApplication::setApplicationName(QStringLiteral("Noravel"));
}

QString directory()
{
    if (!overridden().isEmpty())
        return overridden();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ensureDirectory()
{
    const QString dir = directory();
    if (dir.isEmpty())
        throw DataError("the application-support folder cannot be determined");
    if (!QDir().mkpath(dir))
        throw DataError("cannot create the application-support folder " + dir.toStdString());
    return dir;
}

QString filePath(const QString &name)
{
    return QDir(directory()).filePath(name);
}

void overrideDirectory(const QString &path)
{
    overridden() = path;
}

} // namespace appsupport
