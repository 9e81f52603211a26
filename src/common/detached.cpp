/*
 * Lets a coroutine run unawaited by wrapping it in another that logs whatever it throws.
 */
#include "common/detached.h"

#include "common/logging.h"

#include <QDebug>

#include <exception>
#include <string>

namespace {
// Both parameters are taken by value, so the coroutine frame owns them after runDetached() has
// returned.
QCoro::Task<> guarded(QCoro::Task<> task, std::string what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcApp, "%s failed: %s", what.c_str(), e.what());
    } catch (...) {
        qCWarning(lcApp, "%s failed", what.c_str());
    }
}
} // namespace

void runDetached(QCoro::Task<> task, const char *what)
{
    guarded(std::move(task), what);
}
