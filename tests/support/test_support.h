#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>

namespace testsupport {

// Makes the program's asset bundle (database, fonts) readable under ":/assets/...".
void registerAssets();

// A fresh temporary application-support folder for one test; restored on destruction.
class TempAppSupport {
public:
    TempAppSupport();
    ~TempAppSupport();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// Runs the event loop until the task ends; returns its value or rethrows its failure.
// (QCoro::waitFor never returns when the awaited task throws.)
template <class T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

} // namespace testsupport
