/*
 * Turns a failed start-up step into the record that the error window shows. Both builders fill in
 * the step's sentence, a path and the English detail, then choose a reason. fromException() goes
 * by the exception's type and asks reasonFor() only when a fault brought an error number;
 * fromAudioEngine() goes by the outcome of the check. No state is kept between calls.
 */
#include "common/startup_failure.h"

#include "common/exception.h"
#include "platform/box_format.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace startupfailure {

// The number only has meaning on the platform that produced it: 5 is ERROR_ACCESS_DENIED on
// Windows but EIO on Linux. For an unlisted code Windows shows the bare number, while elsewhere
// strerror() supplies text in the locale's encoding, hence fromLocal8Bit().
QString reasonFor(int code)
{
#ifdef _WIN32
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("وجود ندارد.");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("اجازهٔ دسترسی به آن نیست.");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("روی دیسکی است که فقط خواندنی است.");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("جای خالی روی دیسک نمانده است.");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("برنامهٔ دیگری آن را در دست دارد.");
    default:
        return QStringLiteral("خطای سیستم %1.").arg(code);
    }
#else
    switch (code) {
    case ENOENT:
        return QStringLiteral("وجود ندارد.");
    case EACCES:
    case EPERM:
        return QStringLiteral("اجازهٔ دسترسی به آن نیست.");
    case EROFS:
        return QStringLiteral("روی دیسکی است که فقط خواندنی است.");
    case ENOSPC:
        return QStringLiteral("جای خالی روی دیسک نمانده است.");
    case EDQUOT:
        return QStringLiteral("سهمیهٔ شما از دیسک پر شده است.");
    case ENOTDIR:
        return QStringLiteral("بخشی از مسیر آن پوشه نیست.");
    case EISDIR:
        return QStringLiteral("به جای پرونده، پوشه است.");
    case EEXIST:
        return QStringLiteral("چیز دیگری به همین نام آنجاست.");
    case EIO:
        return QStringLiteral("دیسک در خواندن یا نوشتن خطا داد.");
    case ENAMETOOLONG:
        return QStringLiteral("مسیر آن بیش از اندازه بلند است.");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
#endif
}

StartupFailure fromException(const QString &what, const std::exception &e, const QString &path)
{
    StartupFailure failure;
    failure.what = what;
    failure.detail = QString::fromUtf8(e.what());
    failure.path = path;
    // Tested before the fault, or a locked box that carries one would get the error number's
    // wording and anotherCopy would stay false.
    if (dynamic_cast<const box::BoxLockedError *>(&e)) {
        failure.reason = QStringLiteral("نسخهٔ دیگری از برنامه آن را باز نگه داشته است.");
        failure.anotherCopy = true;
        // The caller's path wins here; the fault only fills an empty one. The static_cast is
        // unchecked and relies on BoxLockedError deriving from DataError.
        if (failure.path.isEmpty())
            if (const FileFault *fault = static_cast<const DataError &>(e).fault())
                failure.path = fault->path;
        return failure;
    }
    const auto *data = dynamic_cast<const DataError *>(&e);
    // Unlike above, the fault's path replaces the caller's. An exception of another type leaves
    // data null and falls through to the branches below.
    if (const FileFault *fault = data ? data->fault() : nullptr) {
        failure.path = fault->path;
        failure.reason = reasonFor(fault->code);
    } else if (dynamic_cast<const box::BoxError *>(&e)) {
        failure.reason = QStringLiteral("محتوای آن خوانده نمی‌شود.");
    } else {
        // Nothing more specific is known, so the reason repeats the exception's own text.
        failure.reason = failure.detail;
    }
    return failure;
}

StartupFailure fromAudioEngine(const audioengine::CheckResult &check)
{
    StartupFailure failure;
    failure.what = QStringLiteral("موتور پخش صدا (libmpv) آغاز نشد.");
    failure.path = QString::fromLatin1(audioengine::libraryName());
    failure.detail = QStringLiteral("the audio engine did not start: ") + check.detail;
    using Outcome = audioengine::CheckResult::Outcome;
    // There is no default branch: an outcome added later would leave the reason empty until it
    // gets a case.
    switch (check.outcome) {
    case Outcome::NotLoaded:
        failure.reason = QStringLiteral(
            "این کتابخانه پیدا نشد یا بار نمی‌شود؛ libmpv را نصب کنید.");
        break;
    case Outcome::NotLibmpv:
        failure.reason = QStringLiteral(
            "کتابخانه‌ای به این نام هست، اما نسخهٔ مناسب libmpv نیست.");
        break;
    case Outcome::NoEngine:
    case Outcome::Works:
        failure.reason = QStringLiteral("کتابخانه بار شد، اما موتور پخش ساخته نشد.");
        break;
    }
    return failure;
}

} // namespace startupfailure
