// Runs a fuzz target without libFuzzer, which GCC lacks: each file named on the command line is
// fed to the target once. The sanitizer build links every target with it, so that the targets
// keep compiling with the code they test, and a finding can be replayed there.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "FileBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::optional<std::vector<std::uint8_t>> bytes = tandel::readFileBytes(argv[i]);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    return 0;
}
