/*
 * Feeds tasks from a mutex-guarded queue to a single thread and posts their completions to the
 * event loop of the creating thread.
 */
#include "services/sqlite_worker.h"

#include <QMetaObject>

// m_thread is declared last, so the queue, mutex and flag exist before loop() starts.
SqliteWorker::SqliteWorker() : m_thread([this] { loop(); }) { }

SqliteWorker::~SqliteWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SqliteWorker::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SqliteWorker::deliver(std::function<void()> completion)
{
    QMetaObject::invokeMethod(&m_home, std::move(completion), Qt::QueuedConnection);
}

void SqliteWorker::loop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Empty here means stopping: tasks queued before shutdown still run first.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}
