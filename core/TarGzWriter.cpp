/*
 * Builds a ustar archive in a byte buffer and gzips the whole buffer at the end. addFile first
 * adds each parent folder once, remembering them in folders_. addMember then appends a 512-byte
 * header, the member's bytes, and zeros up to the next block. finish appends the two zero blocks
 * that end the archive and deflates everything in a single call, so every member must be added
 * before it.
 */
#include "TarGzWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "Refusal.h"

namespace tandel {
namespace {

// value as octal digits filling all but the last byte of field, which takes the NUL; the callers
// keep value within the digits.
template <std::size_t N>
void putOctal(char (&field)[N], std::uint64_t value) {
    // Fills the field from the right, three bits per digit, for N-1 digits with leading zeros. For
    // example, mode 0644 into char[8] gives "0000644" and then the NUL. Any digits beyond N-1 are
    // dropped.
    for (std::size_t i = N - 1; i-- > 0; value >>= 3) {
        field[i] = char('0' + (value & 7));
    }
    field[N - 1] = '\0';
}

template <std::size_t N>
void putText(char (&field)[N], std::string_view text) {
    // Copies at most N bytes and adds no terminator. The header was zeroed, so shorter text is
    // followed by NULs. Text of exactly N bytes fills the field with no NUL.
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Splits path into the header's prefix and name; false when no "/" splits it so that both fit.
bool splitPath(std::string_view path, UstarHeader& header) {
    // A path of up to 100 bytes goes whole into name, and prefix stays empty.
    if (path.size() <= sizeof(header.name)) {
        putText(header.name, path);
        return true;
    }
    // Tries each slash from the left and takes the first one where the part before it fits the
    // 155-byte prefix, the part after it fits the 100-byte name, and that name part is not empty.
    // The slash itself goes into neither field.
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', slash + 1)) {
        if (slash <= sizeof(header.prefix) && path.size() - slash - 1 <= sizeof(header.name) &&
            slash + 1 < path.size()) {
            putText(header.prefix, path.substr(0, slash));
            putText(header.name, path.substr(slash + 1));
            return true;
        }
    }
    return false;
}

}  // namespace

bool TarGzWriter::addFolder(std::string_view path, std::string* why) {
    // Folder members carry a trailing slash, so "theme" and "theme/" are the same entry, and
    // folders_ finds it either way.
    std::string folder(path);
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    // A folder already written is skipped, so many files under one folder produce a single folder
    // entry.
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) {
        return true;
    }
    // Type '5' is a ustar directory, and it carries no bytes.
    if (!addMember(folder, '5', 0755, {}, why)) {
        return false;
    }
    folders_.push_back(folder);
    return true;
}

bool TarGzWriter::addFile(std::string_view path, std::span<const std::uint8_t> bytes,
                          std::string* why, bool executable) {
    // Each prefix up to and including a slash becomes a folder. For example, "a/b/c.png" adds "a/"
    // and then "a/b/" before the file itself.
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', slash + 1)) {
        if (!addFolder(path.substr(0, slash + 1), why)) {
            return false;
        }
    }
    // Type '0' is a regular file.
    return addMember(path, '0', executable ? 0755 : 0644, bytes, why);
}

bool TarGzWriter::addMember(std::string_view path, char type, int mode,
                            std::span<const std::uint8_t> bytes, std::string* why) {
    // Absolute paths are refused, and so are paths with an embedded NUL, which would end the name
    // field early.
    if (path.empty() || path.starts_with('/') || path.find('\0') != std::string_view::npos) {
        return refuse(why, "an archive member needs a relative path");
    }
    // kMaxTarMember is the largest value 11 octal digits can hold, so the size field cannot
    // overflow.
    if (bytes.size() > kMaxTarMember) {
        return refuse(why, std::string(path) + " is too large for a tar archive");
    }
    UstarHeader header{};
    if (!splitPath(path, header)) {
        return refuse(why, std::string(path) + ": the path is too long for a tar archive");
    }
    putOctal(header.mode, std::uint64_t(mode));
    putOctal(header.uid, 0);
    putOctal(header.gid, 0);
    putOctal(header.size, bytes.size());
    // A negative mtime is written as 0, because the octal field has no sign.
    putOctal(header.mtime, std::uint64_t(std::max<std::int64_t>(mtime_, 0)));
    header.typeflag = type;
    putText(header.magic, std::string_view("ustar\0", 6));
    putText(header.version, "00");
    putText(header.uname, "root");
    putText(header.gname, "root");
    // The checksum is the sum of the header's bytes with its own field taken as blanks.
    std::memset(header.checksum, ' ', sizeof(header.checksum));
    // The unsigned sum of 512 bytes is at most 512 × 255 = 130560, which is 0377000 in octal, so
    // six digits are enough.
    unsigned sum = 0;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&header);
    for (std::size_t i = 0; i < sizeof(header); ++i) {
        sum += raw[i];
    }
    // Six digits, a NUL and a blank, as tar writes it.
    putOctal(header.checksum, sum);
    // putOctal left seven digits and a NUL, and the first digit is always 0 for sums this small.
    // Shifting left by one drops that zero, leaving six digits; bytes 6 and 7 then take the NUL
    // and the blank.
    std::memmove(header.checksum, header.checksum + 1, 7);
    header.checksum[6] = '\0';
    header.checksum[7] = ' ';
    tar_.insert(tar_.end(), raw, raw + sizeof(header));
    tar_.insert(tar_.end(), bytes.begin(), bytes.end());
    // Pads to the next multiple of 512. For example, after a 100-byte file, tar_ holds 612 bytes
    // and grows to 1024.
    tar_.resize((tar_.size() + kTarBlock - 1) / kTarBlock * kTarBlock, 0);
    return true;
}

std::optional<std::vector<std::uint8_t>> TarGzWriter::finish(std::string* why) {
    // Two zero blocks mark the end of a tar archive.
    tar_.resize(tar_.size() + 2 * kTarBlock, 0);
    // avail_in is a uInt, so the whole archive has to fit in it for the single deflate call below.
    if (tar_.size() > std::numeric_limits<uInt>::max()) {
        refuse(why, "the archive is too large to compress in one go");
        return std::nullopt;
    }
    z_stream stream{};
    // 15 bits of window, plus 16 for a gzip header and trailer.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        refuse(why, "zlib cannot start compressing");
        return std::nullopt;
    }
    // deflateBound is the most output that Z_FINISH can need, so one call with this buffer should
    // end the stream. Any other result is treated as a failure.
    std::vector<std::uint8_t> out(deflateBound(&stream, uLong(tar_.size())));
    stream.next_in = tar_.data();
    stream.avail_in = uInt(tar_.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is the number of bytes deflate actually wrote.
    out.resize(stream.total_out);
    // The stream is freed before the result is checked, so both the success and failure paths
    // release it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        refuse(why, "zlib could not compress the archive");
        return std::nullopt;
    }
    return out;
}

}  // namespace tandel
