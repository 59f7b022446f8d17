// Buffers of many megabytes (skin files, payloads, compressed streams). Memory touched for the
// first time costs a page fault per page; in 4 KB pages that is most of the time a large skin
// takes to open or save, so these buffers ask the system for huge pages where it has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandel {

// Asks for huge pages under the memory at data, before it is first touched. A hint only.
void preferHugePages(void* data, std::size_t size);

// Resizes buffer to size bytes, its new memory in huge pages where possible. False when there
// is no memory for it; buffer is then as it was.
bool resizeLargeBuffer(std::vector<std::uint8_t>& buffer, std::size_t size);

}  // namespace tandel
