// Settings store figures, each against the plain file work it cannot avoid:
//  - saveFontSize (whole file rewritten through a temporary file, synced, renamed) vs
//    writing, syncing and renaming the same bytes;
//  - the first loadSetting of a run (file read and parsed) vs reading the file's bytes.

#include "bench_support.h"
#include "platform/allocator.h"

#include "data/repository/setting_repository.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// An odd count leaves a single middle time, the 16th of 31 once sorted, with no two to average.
constexpr int kRuns = 31;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The temporary file sits beside the target, so the rename stays within one file system and
// replaces the target in a single step. The sync comes before the rename, so the name never points
// at bytes that have yet to reach the disk. A short write counts as a failure, as a partial file
// would make the floor too cheap.
void writeSyncRename(const QString &target, const QByteArray &bytes)
{
    const QByteArray tmp = QFile::encodeName(target + ".floor");
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || ::fsync(fd) != 0)
        qFatal("floor write failed");
    ::close(fd);
    if (std::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        qFatal("floor rename failed");
}

} // namespace

int main(int argc, char **argv)
{
    allocator::tune(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Must come before the first path is asked for, so that the settings file written below and
    // the store's own lie in the temporary folder.
    appsupport::overrideDirectory(dir.path());
    const QString file = appsupport::filePath(QStringLiteral("tallowen.json"));
    {
        // The block's end closes the file, which flushes its bytes before the store reads them.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"window.width":1280,"recent.searches":["الرحمن","نور","مریم"],)"
                R"("karvest.qari":"torvani","karvest.arabicFont":"nabi",)"
                R"("karvest.persianFont":"iransans","karvest.fontSize":18.0,)"
                R"("karvest.darkMode":false,"karvest.playingSoundMode":1})");
    }

    double size = 18.0;
    const double save = bench::medianMs(kRuns, [&] {
        // Each run saves a size not saved before (18.5, then 19.0 and so on), so no save repeats
        // the value already stored.
        size += 0.5;
        if (!QCoro::waitFor(settingRepository().saveFontSize(size)))
            qFatal("saveFontSize failed");
    });
    // Read once the saves are done, so the floor writes as many bytes as the last save left in the
    // file.
    const QByteArray bytes = readAll(file);
    const QString floorTarget = dir.filePath(QStringLiteral("floor.json"));
    const double saveFloor = bench::medianMs(kRuns, [&] { writeSyncRename(floorTarget, bytes); });
    bench::figure(QStringLiteral("settings: saveFontSize, file rewritten and synced"), save,
                  saveFloor, QStringLiteral("ms"));

    const double load = bench::medianMs(kRuns, [&] {
        // The reset is inside the timed part and precedes each load, so that every run counts as a
        // first one rather than reusing what the last run read.
        PreferenceStore::reset();
        QCoro::waitFor(settingRepository().loadSetting());
        if (!settingChangeNotifier().hasValue())
            qFatal("loadSetting published nothing");
    });
    const double loadFloor = bench::medianMs(kRuns, [&] {
        if (readAll(file).isEmpty())
            qFatal("empty preference file");
    });
    bench::figure(QStringLiteral("settings: first loadSetting of a run (read + parse)"), load,
                  loadFloor, QStringLiteral("ms"));
    return 0;
}
