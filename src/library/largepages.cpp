/*
 * Shrinks the given range inward to whole 2 MiB pages before advising the kernel.
 */
#include "library/largepages.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseLargePages(const void *start, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    // The start rounds up and the end down: 3 to 9 MiB becomes 4 to 8 MiB.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    if (start == nullptr || last <= first)
        return;
    ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}
