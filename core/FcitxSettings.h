// The skin's Fcitx 5 settings: what a Fcitx 5 theme holds that a skin has no place for, kept in
// the skin file beside the skin (the theme's own theme.conf, its pictures, what the import made
// of each value), so that a theme comes back from the editor as it went in. The settings are a
// few named files, stored in one top-directory entry whose id lies beyond the ids the input
// method reads: the engine and every reader of the format skip it, and a skin without settings
// is written without the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SkinFile.h"

namespace tandel {

inline constexpr std::uint16_t kFcitxSettingsId = 102;
inline constexpr std::uint16_t kFcitxSettingsEntry = 2;

// The entry's bytes: this header, fileCount FcitxSettingsFile records, the names (UTF-8, without
// terminators) and then the files' bytes.
struct FcitxSettingsHeader {
    char magic[4];  // "TDF5"
    std::uint16_t version;
    std::uint16_t fileCount;
    std::uint32_t namesSize;
    std::uint32_t reserved;
};
static_assert(sizeof(FcitxSettingsHeader) == 16);
static_assert(offsetof(FcitxSettingsHeader, version) == 4);
static_assert(offsetof(FcitxSettingsHeader, fileCount) == 6);
static_assert(offsetof(FcitxSettingsHeader, namesSize) == 8);

struct FcitxSettingsFile {
    std::uint32_t nameOffset;  // in the names
    std::uint16_t nameSize;
    std::uint16_t reserved;
    std::uint32_t dataOffset;  // in the files' bytes
    std::uint32_t dataSize;
};
static_assert(sizeof(FcitxSettingsFile) == 16);
static_assert(offsetof(FcitxSettingsFile, nameSize) == 4);
static_assert(offsetof(FcitxSettingsFile, dataOffset) == 8);
static_assert(offsetof(FcitxSettingsFile, dataSize) == 12);

inline constexpr std::uint16_t kFcitxSettingsVersion = 1;
inline constexpr std::size_t kMaxFcitxSettingsFiles = 256;
inline constexpr std::size_t kMaxFcitxSettingsName = 255;

// The settings' files by name, in the order of their names. Bytes are shared, never copied, so
// that the snapshots of the edit history cost nothing.
class FcitxSettings {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    struct File {
        std::string name;
        Bytes bytes;
    };

    bool empty() const { return files_.empty(); }
    const std::vector<File>& files() const { return files_; }
    // The file's bytes, or null.
    const std::vector<std::uint8_t>* find(std::string_view name) const;
    std::string text(std::string_view name) const;

    // Adds or replaces a file; names are 1..255 bytes without a NUL.
    void set(std::string_view name, std::vector<std::uint8_t> bytes);
    void setText(std::string_view name, std::string_view text);
    void remove(std::string_view name);
    // Removes every file whose name starts with prefix.
    void removeUnder(std::string_view prefix);

    // The entry's bytes; empty for empty settings.
    std::vector<std::uint8_t> serialize() const;
    // The settings of an entry's bytes; nothing, with the reason, when they are not well formed:
    // every count, offset and size is checked against the entry.
    static std::optional<FcitxSettings> parse(std::span<const std::uint8_t> bytes,
                                              std::string* why);

    // The same files with the same bytes.
    bool operator==(const FcitxSettings& other) const;

private:
    std::vector<File> files_;
};

}  // namespace tandel
