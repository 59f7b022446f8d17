/*
 * Reads and resets the peak resident memory through Linux's /proc/self files; both functions touch
 * only the calling process.
 */
#include "PeakMemory.h"

#include <fstream>
#include <string>

namespace tandel::testing {

bool resetPeakResidentMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

std::size_t peakResidentMemory() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            // VmHWM is given in kilobytes, and shifting by 10 gives bytes, so 2048 becomes
            // 2097152.
            return kilobytes << 10;
        }
    }
    return 0;
}

}  // namespace tandel::testing
