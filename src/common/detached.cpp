#include "common/detached.h"

#include <QDebug>

#include <exception>
#include <string>

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, std::string what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qWarning("%s failed: %s", what.c_str(), e.what());
    } catch (...) {
        qWarning("%s failed", what.c_str());
    }
}
} // namespace

void runDetached(QCoro::Task<> task, const char *what)
{
    guarded(std::move(task), what);
}
