// Room for the lists a load fills whole. A list that needs new memory gets all of its pages
// mapped in one request to the kernel instead of one page fault per page as it is filled: in a
// virtual machine every fault is a trip out of the process, and a load's first drawing spent a
// tenth of the pass's time on them. The pages are written to the end in any case, so this maps
// nothing the load would not have touched.
#pragma once

#include <cstddef>
#include <vector>

namespace dwx {

// Asks the kernel to map the whole pages of [begin, begin + bytes) for writing; a kernel that
// cannot leaves them to be mapped as they are first written.
void MapForWriting(void* begin, size_t bytes);

// reserve(count), with the fresh memory mapped at once when the list had to move for it.
template <class T>
void ReserveToFill(std::vector<T>& list, size_t count) {
    const T* before = list.data();
    list.reserve(count);
    if (list.data() != before) {
        MapForWriting(list.data() + list.size(), (list.capacity() - list.size()) * sizeof(T));
    }
}

} // namespace dwx
