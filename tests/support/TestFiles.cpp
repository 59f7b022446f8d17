/*
 * Creates and removes per-test temporary folders, and reads and writes whole files as raw bytes.
 */
#include "TestFiles.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace tandel::testing {

TemporaryFolder::TemporaryFolder() {
    std::random_device seed;
    // create_directory returns false when the name already exists, so a clash with another folder
    // retries with new random numbers, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::filesystem::temp_directory_path() /
                ("tandel-test-" + std::to_string(seed()) + std::to_string(seed()));
        if (std::filesystem::create_directory(path_)) {
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, error);
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace tandel::testing
