// Prints the ayahs a box file holds, one "chapter:verse" per line in key order, so that
// whole-program tests can check what the program left on disk. Usage: box_dump <folder> <box>
#include "data/model/soureh_item.h"
#include "data/model/soureh_item_adapter.h"
#include "platform/box_store.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: box_dump <folder> <box>\n");
        return 2;
    }
    try {
        box::BoxStore store;
        store.init(QString::fromLocal8Bit(argv[1]));
        store.registerAdapter(std::make_shared<SourehItemAdapter>());
        const auto opened = store.openBox(QString::fromLocal8Bit(argv[2]));
        for (const box::BoxValue &value : opened->values()) {
            const auto item = value.record<SourehItem>();
            if (item)
                std::printf("%lld:%lld\n", static_cast<long long>(item->chapter),
                            static_cast<long long>(item->verse));
        }
        opened->close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "box_dump: %s\n", e.what());
        return 1;
    }
    return 0;
}
