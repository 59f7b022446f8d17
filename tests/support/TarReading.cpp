/*
 * Unpacks a gzip-compressed tar archive in memory: gunzip inflates the whole stream into one
 * buffer, then readTarGz walks the 512-byte ustar headers, checking magic and checksum, copying
 * each member's data and stopping at two zero blocks. Any failure returns nothing and puts the
 * reason in why.
 */
#include "TarReading.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tandel::testing {
namespace {

std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    // Adding 16 to the 15-bit window makes zlib expect a gzip header and trailer rather than a
    // zlib one.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    stream.next_in = const_cast<std::uint8_t*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    int result = Z_OK;
    // Each pass fills the 64 KiB buffer as far as inflate gets and appends that part; the loop
    // stops on Z_STREAM_END or on any error, and only Z_STREAM_END counts as success.
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

std::int64_t octal(const std::uint8_t* field, std::size_t size) {
    std::int64_t value = 0;
    // Reads octal digits from the start and stops at the first other byte, such as the space or
    // NUL that ends a tar number field; an empty field gives 0.
    for (std::size_t i = 0; i < size && field[i] >= '0' && field[i] <= '7'; ++i) {
        value = value * 8 + (field[i] - '0');
    }
    return value;
}

std::string text(const std::uint8_t* field, std::size_t size) {
    const char* begin = reinterpret_cast<const char*>(field);
    return std::string(begin, strnlen(begin, size));
}

}  // namespace

std::optional<std::vector<TarMember>> readTarGz(std::span<const std::uint8_t> archive,
                                               std::string* why) {
    const std::optional<std::vector<std::uint8_t>> tar = gunzip(archive);
    if (!tar) {
        *why = "not gzip";
        return std::nullopt;
    }
    std::vector<TarMember> members;
    std::size_t at = 0;
    while (at + 512 <= tar->size()) {
        const std::uint8_t* header = tar->data() + at;
        // A zero block marks the end only when another zero block follows it.
        if (std::all_of(header, header + 512, [](std::uint8_t b) { return b == 0; })) {
            const bool ended = at + 1024 <= tar->size() &&
                               std::all_of(header + 512, header + 1024,
                                           [](std::uint8_t b) { return b == 0; });
            if (!ended) {
                *why = "no second zero block";
                return std::nullopt;
            }
            return members;
        }
        if (std::memcmp(header + 257, "ustar\0" "00", 8) != 0) {
            *why = "not a ustar header at " + std::to_string(at);
            return std::nullopt;
        }
        unsigned sum = 0;
        for (int i = 0; i < 512; ++i) {
            // The checksum is the byte sum of the header, with its own eight-byte field counted as
            // spaces.
            sum += i >= 148 && i < 156 ? ' ' : header[i];
        }
        if (sum != octal(header + 148, 8)) {
            *why = "wrong checksum at " + std::to_string(at);
            return std::nullopt;
        }
        TarMember member;
        const std::string prefix = text(header + 345, 155);
        member.path = (prefix.empty() ? "" : prefix + "/") + text(header, 100);
        member.type = char(header[156]);
        member.mode = int(octal(header + 100, 8));
        member.mtime = octal(header + 136, 12);
        const std::size_t size = std::size_t(octal(header + 124, 12));
        at += 512;
        if (at + size > tar->size()) {
            *why = member.path + " runs past the archive";
            return std::nullopt;
        }
        member.bytes.assign(tar->begin() + std::ptrdiff_t(at),
                            tar->begin() + std::ptrdiff_t(at + size));
        // Data is padded to whole 512-byte blocks, so a 700-byte member moves the offset on by
        // 1024.
        at += (size + 511) / 512 * 512;
        members.push_back(std::move(member));
    }
    *why = "no end blocks";
    return std::nullopt;
}

}  // namespace tandel::testing
