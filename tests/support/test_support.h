#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace testsupport {

// Makes the program's asset bundle (database, fonts) readable under ":/assets/...".
void registerAssets();

// Whole-file helpers for fixtures. writeFile creates missing folders and fails the test
// when the file cannot be written; readFile gives empty bytes for a missing file.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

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
// (QCoro 0.8's waitFor never returns when the awaited task throws.)
template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result = true;
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace testsupport
