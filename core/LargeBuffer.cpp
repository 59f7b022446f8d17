#include "LargeBuffer.h"

#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tandel {

void preferHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
    // No huge page fits in less; the call would only cost a system call.
    if (size < (std::size_t(2) << 20)) {
        return;
    }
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

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Rounding up wastes at most an eighth of the block.
bool inHugePages(std::size_t size) {
    return size >= kHugePage - kHugePage / 8;
}

// Whole huge pages, and below the last of them whole small pages where the rest is too small
// for a huge page of its own: touching a huge page clears all of it.
std::size_t mappedLength(std::size_t size) {
    const std::size_t small = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t rest = size % kHugePage;
    return rest >= kHugePage - kHugePage / 8 ? size - rest + kHugePage
                                             : (size + small - 1) / small * small;
}
#endif

std::uint8_t* allocateBlock(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (inHugePages(size)) {
        const std::size_t length = mappedLength(size);
        // Mapped a huge page longer, so that a huge page boundary starts the block; the ends
        // beyond it go back at once.
        void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        auto* begin = static_cast<std::uint8_t*>(mapped);
        auto* block = reinterpret_cast<std::uint8_t*>(
            (std::uintptr_t(begin) + kHugePage - 1) / kHugePage * kHugePage);
        if (block > begin) {
            ::munmap(begin, std::size_t(block - begin));
        }
        const std::size_t tail = std::size_t(begin + length + kHugePage - (block + length));
        if (tail > 0) {
            ::munmap(block + length, tail);
        }
        ::madvise(block, length, MADV_HUGEPAGE);
        return block;
    }
#endif
    return static_cast<std::uint8_t*>(::operator new(size));
}

void freeBlock(std::uint8_t* block, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (inHugePages(size)) {
        ::munmap(block, mappedLength(size));
        return;
    }
#endif
    ::operator delete(block);
}

}  // namespace

std::shared_ptr<std::uint8_t[]> allocateLargeBlock(std::size_t size, bool zeroed) {
    std::shared_ptr<std::uint8_t[]> block(allocateBlock(size),
                                          [size](std::uint8_t* at) { freeBlock(at, size); });
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Fresh anonymous memory reads as zero, asked or not.
    zeroed = zeroed && !inHugePages(size);
#endif
    if (zeroed) {
        std::memset(block.get(), 0, size);
    }
    return block;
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
