/*
 * Works out the per-user data folder and the paths inside it. Paths are built on directory(),
 * which prefers the override and otherwise asks Qt, whose answer depends on the names set by
 * initIdentity(). Nothing is cached, so a changed override applies from the next call.
 */
#include "platform/app_support.h"

#include "common/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <system_error>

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
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), error);
    if (error || !QFileInfo(dir).isDir()) {
        // An existing folder is no error for create_directories. If it reports none and the path
        // still is no folder, ENOTDIR stands in as the code.
        const int code = error ? error.value() : ENOTDIR;
        throw DataError("cannot create the application-support folder " + dir.toStdString() + ": "
                            + (error ? error.message() : std::string("not a folder")),
                        FileFault{dir, code});
    }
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
