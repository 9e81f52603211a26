// The allocator settings take effect: a second thread that allocates shares the one arena
// instead of getting its own, and large buffers are not mapped one by one.
#include "platform/allocator.h"

#include <QtTest>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Before main, as the program calls it before any thread starts (the test runner starts one).
const bool tuned = (allocator::tune(), true);

QByteArray mallocInfo()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    const QByteArray info(text, static_cast<qsizetype>(size));
    std::free(text);
    return info;
}

int arenaCount()
{
    return static_cast<int>(mallocInfo().count("<heap nr="));
}

// Blocks the allocator has mapped on their own, as malloc_info's summary counts them.
int mappedBlocks()
{
    const QByteArray info = mallocInfo();
    const QByteArray key = "<total type=\"mmap\" count=\"";
    const qsizetype at = info.lastIndexOf(key);
    return at < 0 ? -1 : info.mid(at + key.size()).split('"').first().toInt();
}

} // namespace

class TestAllocator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer's allocator replaces glibc's malloc: mallopt and malloc_info "
              "do not describe the memory it hands out");
#endif
    }

    void oneArenaForAllThreads()
    {
        QVERIFY(tuned);
        std::thread worker([] {
            static void *volatile block;
            block = std::malloc(4096);
            std::free(block);
        });
        worker.join();
        QCOMPARE(arenaCount(), 1);
    }

    void largeBuffersComeFromTheHeap()
    {
        // A download's buffers are a few hundred KiB to a few MiB; mapping each anew is slow.
        const int before = mappedBlocks();
        QVERIFY(before >= 0);
        static void *volatile block; // kept, so the compiler cannot drop the allocation
        block = std::malloc(4 << 20);
        QVERIFY(block);
        QCOMPARE(mappedBlocks(), before);
        std::free(block);
    }
};

QTEST_GUILESS_MAIN(TestAllocator)
#include "test_allocator.moc"
