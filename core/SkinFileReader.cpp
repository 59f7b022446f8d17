/*
 * Opens skin files. It checks the header, inflates the zlib stream that follows it, files the
 * payload's top directory by id, then reads the combo, split, status and cloud sections into the
 * fixed slots of SkinSections. Inflation first tries libdeflate with a buffer sized for a likely
 * ratio, then with the full capacity, and falls back to zlib so that a bad stream is reported with
 * where and why it failed. SectionCursor moves through one section's bytes, so records must be
 * read in the order they are stored. openSkinFile runs parse, check, inflate, index and restore in
 * that order; item and payloadOffset only give meaningful bytes after indexing.
 */
#include "SkinFileReader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "FileBytes.h"
#include "LargeBuffer.h"
#include "Refusal.h"
#include "SkinSignature.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

// Deflate codes at most 258 bytes with a length and a distance code of at least one bit each:
// a zlib stream inflates to at most 1032 times its length.
constexpr std::size_t kMaxDeflateRatio = 1032;
// Skins are mostly pictures in formats of their own compression, which deflate barely shrinks.
constexpr std::size_t kLikelyDeflateRatio = 4;

// The buffer holds "0x", eight uppercase hex digits and the terminator; for example, 0x1A gives
// "0x0000001A".
std::string hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Reads records one after the other from a section, refusing to go past its end.
class SectionCursor {
public:
    // The id and payload offset are used only to prefix messages; why is handed on to refuse when
    // a read fails.
    SectionCursor(std::span<const std::uint8_t> bytes, int id, std::size_t payloadOffset,
                  std::string* why)
        : bytes_(bytes), id_(id), payloadOffset_(payloadOffset), why_(why) {}

    // Copies sizeof(Record) raw bytes, so Record must lie in the file exactly as it lies in
    // memory.
    template <typename Record>
    bool read(Record& out, const char* what) {
        return read(&out, sizeof out, what);
    }
    bool read(void* out, std::size_t size, const char* what) {
        // Comparing size with the bytes left, rather than position_ + size with the total, cannot
        // wrap, because position_ never passes the end. For example, at position 90 of a 100-byte
        // section, a 12-byte read is refused because 12 is more than 10.
        if (size > bytes_.size() - position_) {
            return fail(std::string(what) + " needs bytes " + std::to_string(position_) + ".." +
                        std::to_string(position_ + size) + " of the section, which has " +
                        std::to_string(bytes_.size()));
        }
        // A null out only moves the position past the bytes.
        if (out != nullptr) {
            std::memcpy(out, bytes_.data() + position_, size);
        }
        position_ += size;
        return true;
    }
    // Reads count directory entries into a directory of capacity entries, zeroing the rest,
    // and checks that each entry's element lies inside the element data behind them. The
    // count is wide enough for the sum of two counts read from a file.
    bool readDirectory(DirEntry* directory, std::int64_t count, int capacity) {
        // The count is checked before any byte is read, so a negative or oversized count from the
        // file never reaches the copy.
        if (count < 0 || count > capacity) {
            return fail("element count " + std::to_string(count) + " is outside 0.." +
                        std::to_string(capacity));
        }
        // The whole capacity is cleared, so entries past count are default entries rather than
        // leftovers of an earlier read.
        std::fill(directory, directory + capacity, DirEntry{});
        // Each directory entry takes 12 bytes in the file.
        if (!read(directory, 12 * std::size_t(count), "element directory")) {
            return false;
        }
        // The element data is whatever follows the directory. The entries' offsets are only
        // checked against it; the records themselves are still read in sequence.
        std::size_t dataSize = bytes_.size() - position_;
        for (int i = 0; i < count; ++i) {
            const DirEntry& e = directory[i];
            // The sum is widened to 64 bits so that a large offset plus size cannot wrap to a
            // small value and pass.
            if (std::uint64_t(e.offset) + e.size > dataSize) {
                return fail("element " + std::to_string(i) + " (id " + std::to_string(e.id) +
                            ") points to bytes " + std::to_string(e.offset) + ".." +
                            std::to_string(std::uint64_t(e.offset) + e.size) +
                            " of the element data, which has " + std::to_string(dataSize));
            }
        }
        return true;
    }
    // Returns refuse's result, so callers can return it straight from a failed check.
    bool fail(const std::string& message) {
        return refuse(why_, "section " + std::to_string(id_) + " at payload offset " +
                                std::to_string(payloadOffset_) + ": " + message);
    }

private:
    std::span<const std::uint8_t> bytes_;
    int id_;
    std::size_t payloadOffset_;
    std::string* why_;
    std::size_t position_ = 0;
};

// Custom picture records are filed by their element id; a record with an id outside the
// run is passed over.
bool readCustomPicture(SectionCursor& cursor, const DirEntry& entry, ImageElement* elements,
                       int firstId, int firstSlot) {
    // The record is consumed whatever its id, so the cursor stays on the next record even when
    // this one is dropped.
    ImageElement record;
    if (!cursor.read(record, "custom picture record")) {
        return false;
    }
    // The record's place in the run is its id minus the run's first id. In a combo section (first
    // id 6, first slot 26), id 8 gives k = 2 and picture slot 28.
    int k = entry.id - firstId;
    if (k >= 0 && k < kCustomPictureCount) {
        elements[k] = record;
        // The stored picture field is replaced by the slot the record is filed under.
        elements[k].picture = firstSlot + k;
    }
    return true;
}

// A combo section must be present. It holds a header, the directory, four fixed records, an
// optional split line (id 2), an optional toolbox (id 5), and then custom pictures numbered from
// id 6.
bool restoreCombo(const SkinFileContents& contents, int id, ComboSection& s,
                  std::uint8_t& splitLineOn, std::uint8_t& toolboxOn, int firstCustomSlot,
                  std::string* why) {
    if (!contents.present[id]) {
        return refuse(why, "section " + std::to_string(id) + " is missing");
    }
    SectionCursor cursor(contents.item(id), id, contents.payloadOffset(id), why);
    if (!cursor.read(s.header, "window header")) {
        return false;
    }
    const int count = s.header.elementCount;
    if (!cursor.readDirectory(s.directory, count, ComboSection::kDirectoryCapacity) ||
        !cursor.read(s.compText, "composition text record") ||
        !cursor.read(s.candText, "candidate text record") ||
        !cursor.read(s.nextPageButton, "next-page button record") ||
        !cursor.read(s.prevPageButton, "previous-page button record")) {
        return false;
    }
    // Directory positions 0 to 3 go with the four fixed records just read, so the optional records
    // are looked for from position 4.
    int i = 4;
    // For example, if count is 5 and directory[4].id is 2, the split line is read and i becomes 5.
    // The toolbox test then fails because 5 < 5 is false, and no custom pictures follow.
    splitLineOn = i < count && s.directory[i].id == 2;
    if (splitLineOn != 0) {
        if (!cursor.read(s.splitLine, "split line record")) {
            return false;
        }
        ++i;
    }
    // The toolbox is only looked for at the position after the split line, if there is one, so the
    // two must appear in this order.
    toolboxOn = i < count && s.directory[i].id == 5;
    if (toolboxOn != 0) {
        if (!cursor.read(s.toolbox, "toolbox record")) {
            return false;
        }
        ++i;
    }
    for (; i < count; ++i) {
        if (!readCustomPicture(cursor, s.directory[i], s.customPictures, 6, firstCustomSlot)) {
            return false;
        }
    }
    return true;
}

// A missing split section is not an error: the section and its toolbox flag keep the values they
// were given.
bool restoreSplit(const SkinFileContents& contents, int id, SplitSection& s,
                  std::uint8_t& toolboxOn, int firstCompSlot, int firstCandSlot, std::string* why) {
    if (!contents.present[id]) {
        return true;
    }
    SectionCursor cursor(contents.item(id), id, contents.payloadOffset(id), why);
    if (!cursor.read(s.header, "split window header")) {
        return false;
    }
    const int compCount = s.header.compElementCount;
    const int candCount = s.header.candElementCount;
    // Both counts are checked for sign before they are added, so readDirectory only sees a sum of
    // two non-negative values.
    if (compCount < 0 || candCount < 0) {
        return cursor.fail("negative element count");
    }
    if (!cursor.readDirectory(s.directory, std::int64_t(compCount) + candCount,
                              SplitSection::kDirectoryCapacity) ||
        !cursor.read(s.compText, "composition text record")) {
        return false;
    }
    // Position 0 is the composition text, so an optional toolbox (id 13) can only sit at position
    // 1.
    int i = 1;
    toolboxOn = i < compCount && s.directory[i].id == 13;
    if (toolboxOn != 0) {
        if (!cursor.read(s.toolbox, "toolbox record")) {
            return false;
        }
        ++i;
    }
    for (; i < compCount; ++i) {
        if (!readCustomPicture(cursor, s.directory[i], s.compCustomPictures, 14, firstCompSlot)) {
            return false;
        }
    }
    // The candidate side's three fixed records follow the composition custom pictures in the
    // section.
    if (!cursor.read(s.candText, "candidate text record") ||
        !cursor.read(s.nextPageButton, "next-page button record") ||
        !cursor.read(s.prevPageButton, "previous-page button record")) {
        return false;
    }
    // The candidate entries start at position compCount. Their first three go with the fixed
    // records just read; for compCount 3 and candCount 5, positions 6 and 7 are custom pictures
    // (ids from 22).
    for (i = compCount + 3; i < compCount + candCount; ++i) {
        if (!readCustomPicture(cursor, s.directory[i], s.candCustomPictures, 22, firstCandSlot)) {
            return false;
        }
    }
    return true;
}

// The status section must be present. Its items are read first, then its custom pictures, whose
// slots start at 81.
bool restoreStatus(const SkinFileContents& contents, StatusSection& s,
                   std::uint8_t (&shown)[kStatusElementCount], std::string* why) {
    if (!contents.present[kStatusId]) {
        return refuse(why, "section 6 is missing");
    }
    // Cleared before anything is read, so any item the file does not list is marked as not shown.
    std::fill(std::begin(shown), std::end(shown), 0);
    SectionCursor cursor(contents.item(kStatusId), kStatusId, contents.payloadOffset(kStatusId),
                         why);
    if (!cursor.read(s.header, "status bar header")) {
        return false;
    }
    const int count = s.header.elementCount;
    if (!cursor.readDirectory(s.directory, count, StatusSection::kDirectoryCapacity)) {
        return false;
    }
    // The items come first, each read by its id's record kind; the custom pictures follow.
    for (int i = 0; i < count; ++i) {
        const StatusItemInfo* info = statusItemInfo(s.directory[i].id);
        if (info == nullptr) {
            // Ids that are not status items are left for the second pass as custom pictures.
            continue;
        }
        // Each item's record size comes from its kind, so items of different kinds take different
        // numbers of bytes.
        if (!cursor.read(s.item(info->id), info->recordSize, "status item record")) {
            return false;
        }
        // shown is indexed from kFirstStatusItemId, so the first item id maps to index 0.
        shown[info->id - kFirstStatusItemId] = 1;
    }
    // The second pass follows directory order but reads only custom pictures, because their
    // records lie after every item record, however the directory interleaves them.
    for (int i = 0; i < count; ++i) {
        const DirEntry& entry = s.directory[i];
        if (statusItemInfo(entry.id) != nullptr) {
            continue;
        }
        if (!readCustomPicture(cursor, entry, s.customPictures, kFirstStatusCustomId, 81)) {
            return false;
        }
    }
    return true;
}

// payloadSize only bounds the payload: written files may state more than their stream holds.
void keepInflated(std::vector<std::uint8_t>& payload, std::size_t produced) {
    // The buffer may have been sized for the full capacity, so memory past what the stream
    // produced is given back.
    if (produced < payload.size()) {
        payload.resize(produced);
        payload.shrink_to_fit();
    }
}

// A zlib inflater that a thread keeps and resets for each stream: starting one allocates its
// state and window, which costs more than going over a small damaged skin.
class ZlibInflater {
public:
    // ready_ records whether inflateInit succeeded; the destructor only ends a stream that
    // started, and reset hands out nothing otherwise.
    ZlibInflater() : ready_(inflateInit(&z_) == Z_OK) {}
    ~ZlibInflater() {
        if (ready_) {
            inflateEnd(&z_);
        }
    }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // The stream, reset; null when zlib could not start.
    z_stream* reset() { return ready_ && inflateReset(&z_) == Z_OK ? &z_ : nullptr; }

private:
    // Zero-initialised because inflateInit reads the allocator fields and the input fields before
    // it starts.
    z_stream z_{};
    bool ready_;
};

// What zlib makes of the stream, into payload grown as the stream fills it, up to capacity bytes.
bool inflateWithZlib(std::span<const std::uint8_t> stream, const SkinFileHeader& header,
                     std::size_t capacity, std::vector<std::uint8_t>& payload, std::string* why) {
    // Each thread has its own inflater, reset before every stream, so concurrent opens never share
    // zlib state.
    thread_local ZlibInflater inflater;
    z_stream* const reset = inflater.reset();
    if (reset == nullptr) {
        return refuse(why, "zlib cannot start");
    }
    z_stream& z = *reset;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    std::uint8_t none = 0;  // zlib refuses a null output buffer, even an empty one
    int result = Z_OK;
    // Grows the buffer only when zlib has filled it, doubling with a 64 KiB floor and capping at
    // capacity. The buffer left by the libdeflate try is used as-is first, because total_out
    // starts at 0 after the reset. For example, an empty buffer with a 1 MiB capacity grows to 64
    // KiB, then 128 KiB, and so on up to 1 MiB.
    do {
        if (z.total_out == payload.size() && payload.size() < capacity &&
            !resizeLargeBuffer(payload, std::min(capacity, std::max(2 * payload.size(),
                                                                    std::size_t(64) << 10)))) {
            return refuse(why, "no memory for the payload");
        }
        // The room is zero only once capacity has been reached; inflate then still runs, so it can
        // report whether the stream wanted more output.
        const std::size_t room = payload.size() - z.total_out;
        z.next_out = room == 0 ? &none : payload.data() + z.total_out;
        z.avail_out = uInt(room);
        // Z_FINISH asks zlib to finish the stream. A Z_BUF_ERROR with the output full only means
        // more room is needed, so the loop keeps going while the buffer can grow.
        result = inflate(&z, Z_FINISH);
    } while ((result == Z_OK || result == Z_BUF_ERROR) && z.avail_out == 0 &&
             payload.size() < capacity);
    std::string zlibMessage = z.msg != nullptr ? z.msg : "";
    std::size_t produced = z.total_out;
    std::size_t consumed = z.total_in;
    // A full output buffer tells an oversized stream apart from one that ran out of input.
    bool outputFull = z.avail_out == 0;
    // consumed counts stream bytes, so adding the header size gives the file offset where zlib
    // stopped.
    std::string where = " (file offset " + std::to_string(kSkinHeaderSize + consumed) + ")";
    // These results mean the stream itself is bad. zlib's own message is preferred, and the error
    // number is shown when it gives none.
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR ||
        result == Z_STREAM_ERROR) {
        return refuse(why, "zlib stream is damaged: " +
                               (zlibMessage.empty() ? std::string("error ") + std::to_string(result)
                                                    : zlibMessage) +
                               where);
    }
    if (result != Z_STREAM_END) {
        if (outputFull) {
            return refuse(why, "zlib stream inflates to more than payloadSize " +
                                   std::to_string(header.payloadSize) + " bytes" + where);
        }
        return refuse(why, "zlib stream ends early, after " + std::to_string(produced) +
                               " bytes of the payload" + where);
    }
    // Reached only at Z_STREAM_END, so produced is the whole inflated payload.
    keepInflated(payload, produced);
    return true;
}

}  // namespace

std::span<const std::uint8_t> SkinFileContents::dataArea() const {
    // The offset is clamped to the payload's size, so before indexing, or with a short payload,
    // this gives an empty span rather than reading out of range.
    return std::span<const std::uint8_t>(*payload).subspan(std::min(dataOffset, payload->size()));
}

std::span<const std::uint8_t> SkinFileContents::item(int id) const {
    if (id < 0 || id >= kSlotCount || !present[id]) {
        return {};
    }
    // The subspan cannot go out of range because indexSkinPayload refused any entry that does not
    // fit the data area.
    return dataArea().subspan(entries[id].offset, entries[id].size);
}

bool parseSkinFileHeader(std::span<const std::uint8_t> file, SkinFileHeader& header,
                         std::string* why) {
    // The file must be strictly longer than the header, since at least one byte of stream has to
    // follow it.
    if (file.size() <= kSkinHeaderSize) {
        return refuse(why, "file is " + std::to_string(file.size()) +
                               " bytes long; a skin file is longer than its " +
                               std::to_string(kSkinHeaderSize) + "-byte header");
    }
    std::memcpy(&header, file.data(), sizeof header);
    return true;
}

bool readSkinFileHeader(const std::filesystem::path& path, SkinFileHeader& header,
                        std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return refuse(why, "cannot open the file");
    }
    // One byte past the header is read, so the strictly-longer rule can be checked without reading
    // the whole file. gcount is smaller for a short file, which is then refused.
    std::uint8_t bytes[kSkinHeaderSize + 1];
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return parseSkinFileHeader(std::span(bytes, std::size_t(in.gcount())), header, why);
}

bool checkSkinHeader(const SkinFileHeader& header, std::string* why, SignatureCheck signature) {
    // The signature is checked before the magic, so a file that fails both is refused for its
    // signature.
    if (signature == SignatureCheck::Required && !verifySignature(header)) {
        return refuse(why, "signature does not match the name, author and date (file offset 560)");
    }
    if (header.magic != kSkinMagic) {
        return refuse(why, "magic is " + hex32(header.magic) + ", not " + hex32(kSkinMagic) +
                               " (file offset 0)");
    }
    if (header.formatVersion < 2) {
        return refuse(why, "formatVersion " + std::to_string(header.formatVersion) +
                               " is below 2 (file offset 6)");
    }
    return true;
}

bool inflateSkinStream(std::span<const std::uint8_t> file, const SkinFileHeader& header,
                       std::vector<std::uint8_t>& payload, std::string* why) {
    // The limit is checked first, so the capacity arithmetic below works on a bounded size.
    if (header.payloadSize > kMaxPayloadSize) {
        return refuse(why, "payloadSize " + std::to_string(header.payloadSize) +
                               " is larger than the limit of " + std::to_string(kMaxPayloadSize) +
                               " bytes (file offset 12)");
    }
    const std::span<const std::uint8_t> stream = file.subspan(kSkinHeaderSize);
    // payloadSize only bounds the payload: a header that states more than its stream can hold
    // gets no more memory than the stream can fill.
    const std::size_t capacity =
        std::min(std::size_t(header.payloadSize), kMaxDeflateRatio * stream.size());

    // libdeflate inflates a buffer of known size at once, much faster than zlib; zlib goes over
    // a stream libdeflate refuses, to say where and why it is wrong. The first try is sized for
    // a likely ratio, so that a payloadSize far beyond the stream costs no memory touched in
    // vain; a stream that fills it is tried again with all the room it may need.
    // Each thread keeps its inflater: making one clears tables of several kilobytes, which
    // costs more than inflating a small skin.
    thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        inflater(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    // For example, a 10,000-byte stream with a payloadSize of 1,000,000 has a capacity of
    // min(1,000,000, 10,320,000) = 1,000,000, and the first try is min(1,000,000, 40,000) = 40,000
    // bytes. If that runs out of space, the second try uses 1,000,000.
    std::size_t size = std::min(capacity, kLikelyDeflateRatio * stream.size());
    // The loop runs at most twice. If the decompressor could not be made, it does not run at all
    // and the work goes to zlib.
    while (inflater) {
        payload.clear();
        if (!resizeLargeBuffer(payload, size)) {
            return refuse(why, "no memory for a payload of " + std::to_string(size) + " bytes");
        }
        std::size_t produced = 0;
        const libdeflate_result result =
            libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(),
                                       payload.data(), payload.size(), &produced);
        if (result == LIBDEFLATE_SUCCESS) {
            keepInflated(payload, produced);
            return true;
        }
        // Any other libdeflate error, or a lack of space even at full capacity, is handed to zlib,
        // which gives the reason and the offset.
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || size == capacity) {
            break;
        }
        size = capacity;
    }
    return inflateWithZlib(stream, header, capacity, payload, why);
}

bool inflateSkinPayload(std::span<const std::uint8_t> file, SkinFileContents& contents,
                        std::string* why) {
    std::vector<std::uint8_t> payload;
    if (!inflateSkinStream(file, contents.header, payload, why)) {
        return false;
    }
    // contents.payload is replaced only after a successful inflate; indexing then reads the new
    // payload.
    contents.payload = std::make_shared<const std::vector<std::uint8_t>>(std::move(payload));
    return indexSkinPayload(contents, why);
}

bool indexSkinPayload(SkinFileContents& contents, std::string* why) {
    const SkinFileHeader& header = contents.header;
    const std::vector<std::uint8_t>& payload = *contents.payload;
    // The top directory is entryCount entries of 12 bytes at the start of the payload, and all of
    // it must fit.
    if (12 * std::size_t(header.entryCount) > payload.size()) {
        return refuse(why, "entryCount " + std::to_string(header.entryCount) +
                               " does not fit a payload of " + std::to_string(payload.size()) +
                               " bytes (file offset 10)");
    }
    contents.dataOffset = 12 * std::size_t(header.entryCount);
    const std::size_t dataSize = payload.size() - contents.dataOffset;
    // Slots, presence flags and the Fcitx entry are reset, so nothing from an earlier payload
    // survives the reindex.
    std::fill(std::begin(contents.entries), std::end(contents.entries), DirEntry{});
    std::fill(std::begin(contents.present), std::end(contents.present), false);
    contents.fcitxSettings.reset();
    for (std::size_t i = 0; i < header.entryCount; ++i) {
        DirEntry entry;
        std::memcpy(&entry, payload.data() + 12 * i, sizeof entry);
        // Ids outside the slot range, other than the Fcitx settings id, are skipped and their
        // bounds are not checked.
        if (entry.id >= kSlotCount && entry.id != kFcitxSettingsId) {
            continue;
        }
        // Widened to 64 bits so that offset plus size cannot wrap.
        if (std::uint64_t(entry.offset) + entry.size > dataSize) {
            return refuse(why, "directory entry " + std::to_string(i) + " (id " +
                                   std::to_string(entry.id) + ", payload offset " +
                                   std::to_string(12 * i) + ") points to bytes " +
                                   std::to_string(entry.offset) + ".." +
                                   std::to_string(std::uint64_t(entry.offset) + entry.size) +
                                   " of a data area of " + std::to_string(dataSize) + " bytes");
        }
        // The Fcitx entry is kept apart from the slots; if several appear, the last one is kept.
        if (entry.id == kFcitxSettingsId) {
            contents.fcitxSettings = entry;
            continue;
        }
        // If an id appears more than once, its last entry takes the slot.
        contents.entries[entry.id] = entry;
        contents.present[entry.id] = true;
    }
    return true;
}

bool restoreFcitxSettings(const SkinFileContents& contents, FcitxSettings& settings,
                          std::string* why) {
    // Reset first, so a file without settings, or one whose settings fail to parse, leaves the
    // defaults.
    settings = FcitxSettings();
    if (!contents.fcitxSettings) {
        return true;
    }
    const DirEntry& entry = *contents.fcitxSettings;
    // The span is within bounds because indexing checked this entry against the data area.
    std::optional<FcitxSettings> read = FcitxSettings::parse(
        contents.dataArea().subspan(entry.offset, entry.size), why);
    if (!read) {
        return false;
    }
    settings = std::move(*read);
    return true;
}

bool restoreSections(const SkinFileContents& contents, SkinSections& s, std::string* why) {
    // Each call passes its section's first custom picture slots: 26 and 31 for the combo sections,
    // 36/41 and 46/51 for the split sections' composition and candidate runs. The first failure
    // stops the work, and the sections after it keep what they held.
    if (!restoreCombo(contents, kComboHId, s.comboH, s.splitLineOn[kComboH],
                      s.toolboxOn[kToolboxComboH], 26, why) ||
        !restoreCombo(contents, kComboVId, s.comboV, s.splitLineOn[kComboV],
                      s.toolboxOn[kToolboxComboV], 31, why) ||
        !restoreSplit(contents, kSplitHId, s.splitH, s.toolboxOn[kToolboxSplitH], 36, 41, why) ||
        !restoreSplit(contents, kSplitVId, s.splitV, s.toolboxOn[kToolboxSplitV], 46, 51, why) ||
        !restoreStatus(contents, s.status, s.statusItemShown, why)) {
        return false;
    }
    // Cloud pictures are optional and are read as one record from the start of their section.
    if (contents.present[kCloudPicturesId]) {
        SectionCursor cursor(contents.item(kCloudPicturesId), kCloudPicturesId,
                             contents.payloadOffset(kCloudPicturesId), why);
        if (!cursor.read(s.cloudPictures, "cloud pictures")) {
            return false;
        }
    }
    return true;
}

std::optional<OpenedSkinFile> openSkinFile(std::span<const std::uint8_t> file, std::string* why,
                                           SignatureCheck signature, WorkProgress* progress) {
    OpenedSkinFile opened;
    if (!parseSkinFileHeader(file, opened.contents.header, why) ||
        !checkSkinHeader(opened.contents.header, why, signature)) {
        return std::nullopt;
    }
    // The payload size is added to the total before inflating, so progress covers the bytes read
    // and then the bytes inflated.
    if (progress != nullptr) {
        progress->addToTotal(opened.contents.header.payloadSize);
    }
    // Cancellation is checked only once, just before inflating. A cancel returns nothing without
    // setting a reason.
    if ((progress != nullptr && progress->cancelled()) ||
        !inflateSkinPayload(file, opened.contents, why)) {
        return std::nullopt;
    }
    if (progress != nullptr) {
        progress->advance(opened.contents.header.payloadSize);
    }
    // The sections start as those of a new skin, so any section the file lacks keeps its new-skin
    // values.
    setNewSkinSections(opened.sections);
    if (!restoreSections(opened.contents, opened.sections, why) ||
        !restoreFcitxSettings(opened.contents, opened.fcitxSettings, why)) {
        return std::nullopt;
    }
    return opened;
}

std::optional<OpenedSkinFile> openSkinFile(const std::filesystem::path& path, std::string* why,
                                           SignatureCheck signature, WorkProgress* progress) {
    // A skin file's stream is at most a little larger than its payload.
    std::optional<std::vector<std::uint8_t>> file =
        readFileBytes(path, kSkinHeaderSize + 2 * kMaxPayloadSize, progress);
    // readFileBytes gives nothing both for a read error and for a file over the limit. The limit
    // allows the header plus twice the largest payload.
    if (!file) {
        // When the read was cancelled, no reason is set, so the caller can tell a cancel apart
        // from a refusal.
        if (progress == nullptr || !progress->cancelled()) {
            // refuse's return value is not needed here; only the reason it writes matters.
            refuse(why, "cannot read the file, or it is larger than any skin file");
        }
        return std::nullopt;
    }
    return openSkinFile(*file, why, signature, progress);
}

}  // namespace tandel
