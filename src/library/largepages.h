// largepages.h — asking the kernel to back a large array with large pages.
#pragma once
#include <cstddef>

// Marks the whole large pages inside [start, start + bytes) for large-page backing where
// the system offers it on request. A library of a hundred thousand songs fills tens of
// megabytes at once; in small pages every 4 KiB costs a page fault of its own, which made
// the first touch of the song array the larger part of reading the database. A hint only:
// nothing changes where the system declines it.
void AdviseLargePages(const void *start, std::size_t bytes);
