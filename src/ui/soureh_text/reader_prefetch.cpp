/*
 * Passes the surah's pointer to the repository, which prefetches its items.
 */
#include "ui/soureh_text/reader_prefetch.h"

#include "data/repository/quran_repository.h"

void ReaderPrefetch::soureh(const SourehRef &soureh)
{
    quranRepository().prefetchSourehItems(soureh.ptr());
}
