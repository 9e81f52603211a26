// The allocator settings take effect: with them, a second thread that allocates shares the
// one arena instead of getting its own.
#include "platform/allocator.h"

#include <QtTest>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Before main, as the program calls it before any thread starts (the test runner starts one).
const bool tuned = (allocator::tune(), true);

int arenaCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    const QByteArray info(text, static_cast<qsizetype>(size));
    std::free(text);
    return static_cast<int>(info.count("<heap nr="));
}

} // namespace

class TestAllocator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneArenaForAllThreads()
    {
        QVERIFY(tuned);
        std::thread worker([] {
            void *block = std::malloc(4096);
            std::free(block);
        });
        worker.join();
        QCOMPARE(arenaCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAllocator)
#include "test_allocator.moc"
