#include "LargeBuffer.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tandel {

void preferHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
    // madvise takes whole pages: the ones inside the buffer.
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = (std::uintptr_t(data) + page - 1) / page * page;
    const auto end = (std::uintptr_t(data) + size) / page * page;
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)size;
#endif
}

bool resizeLargeBuffer(std::vector<std::uint8_t>& buffer, std::size_t size) {
    try {
        if (size > buffer.capacity()) {
            std::vector<std::uint8_t> larger;
            larger.reserve(size);
            preferHugePages(larger.data(), size);
            larger.insert(larger.end(), buffer.begin(), buffer.end());
            buffer.swap(larger);
        }
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tandel
