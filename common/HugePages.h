// Large buffers (a file's text, the chances of a large roll) are written once, front to back,
// right after they are allocated. Every fresh 4 KiB page costs a page fault, and on some
// virtual machines those faults cost more than the work done in the buffer. Where the system
// hands out huge pages only on request, asking for them on such a buffer turns hundreds of
// faults into one.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace common {

inline void adviseHugePages(void* data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace common
