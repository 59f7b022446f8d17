// Buffers of many megabytes (skin files, payloads, compressed streams). Memory touched for the
// first time costs a page fault per page; in 4 KB pages that is most of the time a large skin
// takes to open or save, so these buffers ask the system for huge pages where it has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tandel {

// Asks for huge pages under the memory at data, before it is first touched. A hint only.
void preferHugePages(void* data, std::size_t size);

// size bytes of memory for a picture or surface, zeroed when asked. From about 2 MB on it is whole
// huge pages of its own where the system has them, so that first touching it costs one fault per
// 2 MB rather than one per 4 KB; pictures just under 2 MB (800 x 600 pixels) round up to one huge
// page. Throws std::bad_alloc when there is no memory.
std::shared_ptr<std::uint8_t[]> allocateLargeBlock(std::size_t size, bool zeroed);

// Resizes buffer to size bytes, its new memory in huge pages where possible. False when there
// is no memory for it; buffer is then as it was.
bool resizeLargeBuffer(std::vector<std::uint8_t>& buffer, std::size_t size);

}  // namespace tandel
