// The process's peak resident memory, for tests that a piece of work takes no memory it has no
// use for. Linux keeps the peak (VmHWM) and lets a process reset it.
#pragma once

#include <cstddef>

namespace tandel::testing {

// Lowers the peak to the memory resident now; false where the system cannot.
bool resetPeakResidentMemory();
// The peak resident memory in bytes since the last reset; 0 where the system does not say.
std::size_t peakResidentMemory();

}  // namespace tandel::testing
