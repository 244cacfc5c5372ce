// The system calls stay here: one hint to the kernel about the lists' memory, used nowhere
// else.
#include "installer/dwx/DwxListMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace dwx {

void MapForWriting(void* begin, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only pages wholly inside the range: the partial ones at its ends may belong to other
    // memory of the process, which is then simply faulted in as usual.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(page - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace dwx
