/*
 * Turns storage failures and repairs of the saved ayahs into sentences for the reader. A failed
 * write is logged, then its system error code, if the exception carries one, is mapped to a cause;
 * a known cause is appended to the sentence for that action, and anything else gets a general
 * message. The repair notice asks both managers' boxes whether opening them had to fix anything.
 */
#include "data/saved_aye_notices.h"

#include "common/exception.h"
#include "common/logging.h"
#include "common/startup_failure.h"
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"

#include <QDebug>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace savedaye {

namespace {

// Takes Win32 error codes on Windows and errno values elsewhere. An empty result means the cause
// has no wording of its own, which sends reportWriteFailure to its general sentence.
QString causeOf(int code)
{
    switch (code) {
#ifdef _WIN32
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("جای خالی روی دیسک نمانده است.");
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("پوشهٔ داده‌های برنامه نوشتنی نیست.");
#else
    case ENOSPC:
        return QStringLiteral("جای خالی روی دیسک نمانده است.");
    case EDQUOT:
    case EIO:
        return startupfailure::reasonFor(code);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("پوشهٔ داده‌های برنامه نوشتنی نیست.");
#endif
    default:
        return {};
    }
}

QString failed(Write write)
{
    switch (write) {
    case Write::Bookmark:
        return QStringLiteral("آیه نشان نشد.");
    case Write::UnBookmark:
        return QStringLiteral("آیه از نشان شده ها حذف نشد.");
    case Write::Recent:
        return QStringLiteral("آیه در مشاهدات اخیر ذخیره نشد.");
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers that
    // warn about enum switches can point out a newly added one.
    return {};
}

const char *operation(Write write)
{
    switch (write) {
    case Write::Bookmark:
        return "bookmarking";
    case Write::UnBookmark:
        return "removing a bookmark";
    case Write::Recent:
        return "adding a recent ayah";
    }
    return "";
}

template <class Manager>
const std::optional<box::BoxRepair> *repairOf(Manager &(*manager)())
{
    try {
        const auto &b = manager().box();
        // Gives a pointer to the box's own record, not a copy. Null means there is no box yet,
        // while an empty optional means it opened without a repair.
        return b ? &b->repairAtOpening() : nullptr;
    } catch (const DataError &) {
        return nullptr; // not opened yet
    }
}

} // namespace

QString reportWriteFailure(Write write, const std::exception &e)
{
    qCWarning(lcStore).noquote() << operation(write) << "failed:" << e.what();
    // The pointer form of the cast yields null for other exception types, which then simply have
    // no cause.
    const auto *data = dynamic_cast<const DataError *>(&e);
    const FileFault *fault = data ? data->fault() : nullptr;
    const QString cause = fault ? causeOf(fault->code) : QString();
    if (!cause.isEmpty())
        return failed(write) + u' ' + cause;
    // Any other cause is told in the words the reader already knows; the console has it.
    return write == Write::Recent ? failed(write) : QStringLiteral("خطایی رخ داده است");
}

QString repairNotice()
{
    const auto *bookmarks = repairOf(&bookmarkManager);
    const auto *recents = repairOf(&recentAyeManager);
    // Each test checks the pointer before the optional behind it; one repaired box is enough for
    // the notice.
    if (!(bookmarks && *bookmarks) && !(recents && *recents))
        return {};
    return QStringLiteral(
        "برخی از آیه‌های ذخیره‌شده آسیب دیده بودند؛ آیه‌های سالم بازیابی "
        "شدند و بخش آسیب‌دیده کنار گذاشته شد.");
}

} // namespace savedaye
