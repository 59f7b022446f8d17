// Feeds arbitrary bytes to what the editor reads from its recovery folder at start: a record
// and the copy beside it. The first two bytes (little-endian) say how many of the bytes after
// them are the record; the rest is the copy, opened as the editor opens one (its signature
// unchecked: the copy keeps the information texts as typed).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "RecoveryRecord.h"
#include "SkinFileReader.h"

using namespace tandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::uint16_t recordSize;
    std::memcpy(&recordSize, data, 2);
    const std::span<const std::uint8_t> input(data + 2, size - 2);
    const std::span<const std::uint8_t> record =
        input.first(std::min<std::size_t>(recordSize, input.size()));
    std::string why;
    parseRecoveryRecord(record, &why);
    openSkinFile(input.subspan(record.size()), &why, SignatureCheck::Skipped);
    return 0;
}
