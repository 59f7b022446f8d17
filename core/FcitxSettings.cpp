/*
 * Keeps the settings as a vector of named files sorted by name, each with shared, immutable bytes.
 * set inserts at the lower_bound position, which keeps the order that find's binary search relies
 * on. serialize lays out a 16-byte header, one 16-byte record per file, the names and then the
 * bytes. parse checks every size and offset of that layout before reading, then rebuilds the
 * settings through set.
 */
#include "FcitxSettings.h"

#include <algorithm>
#include <cstring>

#include "Refusal.h"

namespace tandel {
namespace {

constexpr char kMagic[4] = {'T', 'D', 'F', '5'};

bool validName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxFcitxSettingsName &&
           name.find('\0') == std::string_view::npos;
}

template <typename Record>
void append(std::vector<std::uint8_t>& out, const Record& record) {
    // Copies the struct as it lies in memory, so fields are written in the host's byte order; the
    // header's static_asserts keep the layout free of padding.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

}  // namespace

const std::vector<std::uint8_t>* FcitxSettings::find(std::string_view name) const {
    auto it = std::lower_bound(files_.begin(), files_.end(), name,
                               [](const File& f, std::string_view n) { return f.name < n; });
    // lower_bound gives the first name not below name, which is a hit only when it is equal.
    return it != files_.end() && it->name == name ? it->bytes.get() : nullptr;
}

std::string FcitxSettings::text(std::string_view name) const {
    const std::vector<std::uint8_t>* bytes = find(name);
    return bytes != nullptr ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void FcitxSettings::set(std::string_view name, std::vector<std::uint8_t> bytes) {
    if (!validName(name)) {
        return;
    }
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    auto it = std::lower_bound(files_.begin(), files_.end(), name,
                               [](const File& f, std::string_view n) { return f.name < n; });
    if (it != files_.end() && it->name == name) {
        it->bytes = std::move(shared);
    } else if (files_.size() < kMaxFcitxSettingsFiles) {
        files_.insert(it, File{std::string(name), std::move(shared)});
    }
}

void FcitxSettings::setText(std::string_view name, std::string_view text) {
    set(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void FcitxSettings::remove(std::string_view name) {
    std::erase_if(files_, [&](const File& f) { return f.name == name; });
}

void FcitxSettings::removeUnder(std::string_view prefix) {
    // An empty prefix matches every name and clears the settings.
    std::erase_if(files_, [&](const File& f) { return f.name.starts_with(prefix); });
}

std::vector<std::uint8_t> FcitxSettings::serialize() const {
    std::vector<std::uint8_t> out;
    if (files_.empty()) {
        // Empty settings give no bytes, so the caller can omit the entry.
        return out;
    }
    std::string names;
    std::uint64_t data = 0;
    std::vector<FcitxSettingsFile> records;
    for (const File& f : files_) {
        // Offsets are running totals in file order. For "a" of 3 bytes and "bc" of 5, the names
        // are at 0 and 1, the data at 0 and 3, and the entry is 16 + 32 + 3 + 8 = 59 bytes.
        records.push_back({std::uint32_t(names.size()), std::uint16_t(f.name.size()), 0,
                           std::uint32_t(data), std::uint32_t(f.bytes->size())});
        names += f.name;
        data += f.bytes->size();
    }
    // Value-initialised, so the reserved field is written as zero.
    FcitxSettingsHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFcitxSettingsVersion;
    header.fileCount = std::uint16_t(files_.size());
    header.namesSize = std::uint32_t(names.size());
    append(out, header);
    for (const FcitxSettingsFile& r : records) {
        append(out, r);
    }
    out.insert(out.end(), names.begin(), names.end());
    for (const File& f : files_) {
        out.insert(out.end(), f.bytes->begin(), f.bytes->end());
    }
    return out;
}

std::optional<FcitxSettings> FcitxSettings::parse(std::span<const std::uint8_t> bytes,
                                                  std::string* why) {
    FcitxSettingsHeader header;
    if (bytes.size() < sizeof header) {
        refuse(why, "the Fcitx 5 settings are " + std::to_string(bytes.size()) +
                        " bytes, shorter than their header");
        return std::nullopt;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
        header.version != kFcitxSettingsVersion) {
        refuse(why, "the Fcitx 5 settings are not of a kind this editor knows");
        return std::nullopt;
    }
    const std::uint64_t tableEnd =
        sizeof header + std::uint64_t(header.fileCount) * sizeof(FcitxSettingsFile);
    const std::uint64_t namesEnd = tableEnd + header.namesSize;
    if (header.fileCount > kMaxFcitxSettingsFiles || namesEnd > bytes.size()) {
        refuse(why, "the Fcitx 5 settings' " + std::to_string(header.fileCount) +
                        " files and their names do not fit their " +
                        std::to_string(bytes.size()) + " bytes");
        return std::nullopt;
    }
    // Everything after the names is file data; bytes that no record points at are accepted.
    const std::uint64_t dataSize = bytes.size() - namesEnd;
    FcitxSettings settings;
    for (std::size_t i = 0; i < header.fileCount; ++i) {
        FcitxSettingsFile record;
        std::memcpy(&record, bytes.data() + sizeof header + i * sizeof record, sizeof record);
        const std::string where = "the Fcitx 5 settings' file " + std::to_string(i);
        // The sums widen to 64 bits before adding, so a huge offset cannot wrap into range.
        if (std::uint64_t(record.nameOffset) + record.nameSize > header.namesSize) {
            refuse(why, where + " has a name outside the names");
            return std::nullopt;
        }
        if (std::uint64_t(record.dataOffset) + record.dataSize > dataSize) {
            refuse(why, where + " points to bytes " + std::to_string(record.dataOffset) + ".." +
                            std::to_string(std::uint64_t(record.dataOffset) + record.dataSize) +
                            " of " + std::to_string(dataSize));
            return std::nullopt;
        }
        const std::string name(
            reinterpret_cast<const char*>(bytes.data() + tableEnd + record.nameOffset),
            record.nameSize);
        // A repeated name is refused here, because set would otherwise silently replace the first
        // file.
        if (!validName(name) || settings.find(name) != nullptr) {
            refuse(why, where + " has an empty, overlong, broken or repeated name");
            return std::nullopt;
        }
        const auto* data = bytes.data() + namesEnd + record.dataOffset;
        // set sorts by name, so records may come in any order; fileCount was already checked
        // against the limit, so set never drops one.
        settings.set(name, std::vector<std::uint8_t>(data, data + record.dataSize));
    }
    return settings;
}

bool FcitxSettings::operator==(const FcitxSettings& other) const {
    return std::equal(files_.begin(), files_.end(), other.files_.begin(), other.files_.end(),
                      [](const File& a, const File& b) {
                          // Shared bytes compare by pointer first; both vectors are sorted, so
                          // pairing by position pairs equal names.
                          return a.name == b.name && (a.bytes == b.bytes || *a.bytes == *b.bytes);
                      });
}

}  // namespace tandel
