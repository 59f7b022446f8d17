/*
 * Reads a theme's files by the names theme.conf gives them, either from a folder on disk or from
 * an in-memory map. Both readers first pass the name through themeRelativeName, so a bad name is
 * refused the same way in each. The folder reader then hands the joined path and the limit to
 * readFileBytes. The memory reader looks up the normalised name and checks the limit itself.
 * themeFilesOf fills a memory reader from an exported theme.
 */
#include "ThemeFiles.h"

#include "FcitxThemeExport.h"
#include "FileBytes.h"
#include "Refusal.h"

namespace fs = std::filesystem;

namespace tandel::fcitx {

std::optional<fs::path> themeRelativeName(std::string_view name) {
    // find gives npos when there is no NUL, and substr(0, npos) keeps the whole name.
    name = name.substr(0, name.find('\0'));
    if (name.empty()) {
        return std::nullopt;
    }
    // lexically_normal folds "a/../b" to "b" and "./x" to "x". So only a name that still begins
    // with ".." after folding climbs out: "a/../../b" becomes "../b" and is refused.
    const fs::path relative = fs::path(name).lexically_normal();
    if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative;
}

std::optional<std::vector<std::uint8_t>> FolderThemeFiles::read(std::string_view name,
                                                                std::size_t limit,
                                                                std::string* why) const {
    const std::optional<fs::path> relative = themeRelativeName(name);
    if (!relative) {
        refuse(why, "it lies outside the theme's folder");
        return std::nullopt;
    }
    std::string reason;
    std::optional<std::vector<std::uint8_t>> bytes =
        readFileBytes(folder_ / *relative, limit, nullptr, &reason);
    if (!bytes) {
        refuse(why, reason);
    }
    return bytes;
}

std::string FolderThemeFiles::label() const {
    const fs::path name = folder_.lexically_normal().filename();
    // A folder given as "themes/foo/" keeps an empty filename after normalising, so the name is
    // taken from its parent path "themes/foo", giving "foo".
    return name.empty() ? folder_.lexically_normal().parent_path().filename().string()
                        : name.string();
}

void MemoryThemeFiles::add(std::string name, std::vector<std::uint8_t> bytes) {
    files_[std::move(name)] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> MemoryThemeFiles::read(std::string_view name,
                                                                std::size_t limit,
                                                                std::string* why) const {
    const std::optional<fs::path> relative = themeRelativeName(name);
    // Lookup uses the normalised name, so "./bg.png" finds a file added as "bg.png". A key added
    // with "./" or ".." parts is never found.
    auto it = relative ? files_.find(relative->string()) : files_.end();
    if (it == files_.end()) {
        refuse(why, relative ? "there is no such file" : "it lies outside the theme's folder");
        return std::nullopt;
    }
    if (it->second.size() > limit) {
        refuse(why, "it is larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    return it->second;
}

MemoryThemeFiles themeFilesOf(const FcitxTheme& theme, std::string label) {
    MemoryThemeFiles files(std::move(label));
    files.add("theme.conf", std::vector<std::uint8_t>(theme.text.begin(), theme.text.end()));
    for (const ThemeFile& picture : theme.pictures) {
        files.add(picture.name, picture.bytes);
    }
    return files;
}

}  // namespace tandel::fcitx
