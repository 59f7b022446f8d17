/*
 * Chooses and writes the folder a theme is installed in. A theme's name becomes one plain folder
 * name, then gets suffixes until it clashes neither with a name Fcitx reserves nor with a folder
 * under any system theme folder found through XDG_DATA_DIRS. writeThemeFolder first gathers every
 * file: the pictures, then the editor's mark, then theme.conf. It refuses before touching the disk
 * if a path leaves the folder or is the kept skin file, then writes each file through replaceFile.
 * holdsAnotherTheme uses the mark those writes leave.
 */
#include "ThemeFolder.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <system_error>

#include "DurableFile.h"
#include "ThemeFiles.h"
#include "Xdg.h"

namespace fs = std::filesystem;

namespace tandel::fcitx {

std::string plainThemeFolderName(std::string_view name) {
    std::string folder;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Each "/" and control byte becomes "_", so "a/b" gives "a_b". Bytes of 0x80 and above are
        // kept, so UTF-8 names pass through unchanged.
        folder += c == '/' || byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    const auto first = folder.find_first_not_of(' ');
    folder = first == std::string::npos ? "" : folder.substr(first);
    // On an empty string find_last_not_of gives npos, and npos + 1 wraps to 0, so erase(0) leaves
    // it empty.
    folder.erase(folder.find_last_not_of(' ') + 1);
    if (folder.empty() || folder == "." || folder == "..") {
        return "tandel-skin";
    }
    return folder;
}

std::string themeFolderName(std::string_view name) {
    return unreservedThemeName(plainThemeFolderName(name));
}

bool isReservedThemeName(std::string_view folderName) {
    return folderName == "default" || folderName == "default-dark" || folderName == "plasma";
}

bool isSystemThemeName(std::string_view folderName) {
    std::error_code error;
    for (const fs::path& themes : systemThemesFolders()) {
        if (fs::exists(themes / folderName, error)) {
            return true;
        }
    }
    return false;
}

std::string unreservedThemeName(std::string folderName) {
    // The suffix can be appended more than once: if a system theme is named "plasma-tandel",
    // "plasma" becomes "plasma-tandel-tandel". Each test looks on disk, so the result depends on
    // what is installed.
    while (isReservedThemeName(folderName) || isSystemThemeName(folderName)) {
        folderName += kReservedSuffix;
    }
    return folderName;
}

std::vector<fs::path> systemThemesFolders() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    std::vector<fs::path> folders;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // Relative entries are skipped, and so are the empty entries between two adjacent colons,
        // since neither starts with '/'.
        if (!entry.starts_with('/')) {
            continue;
        }
        const fs::path themes = fs::path(entry) / "fcitx5" / "themes";
        std::error_code error;
        // Only existing folders are listed, each once even when the variable repeats a directory.
        // An error counts as absent.
        if (fs::is_directory(themes, error) &&
            std::find(folders.begin(), folders.end(), themes) == folders.end()) {
            folders.push_back(themes);
        }
    }
    return folders;
}

bool holdsAnotherTheme(const fs::path& folder) {
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return false;
    }
    // A marked folder was written by the editor and may be replaced without asking, whatever else
    // it holds.
    if (fs::exists(folder / kWrittenMark, error)) {
        return false;
    }
    // A plain file at the folder's path also counts as another theme, so it is not replaced
    // without asking.
    return !fs::is_directory(folder, error) || !fs::is_empty(folder, error);
}

std::optional<fs::path> userThemesFolder() {
    std::optional<fs::path> data = platform::XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    if (!data) {
        return std::nullopt;
    }
    return *data / "fcitx5" / "themes";
}

WriteResult writeThemeFolder(const FcitxTheme& theme, const fs::path& folder, bool replace,
                             const fs::path& keep, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return WriteResult::Failed;
    };
    const fs::path conf = folder / "theme.conf";
    std::error_code error;
    // Returns before any check or write, so declining to replace leaves the folder untouched.
    if (fs::exists(conf, error) && !replace) {
        return WriteResult::Exists;
    }
    std::vector<std::pair<fs::path, std::span<const std::uint8_t>>> files;
    for (const ThemeFile& picture : theme.pictures) {
        // A picture named like "../x.png" fails the whole write, rather than landing beside the
        // folder.
        const std::optional<fs::path> name = themeRelativeName(picture.name);
        if (!name) {
            return fail("refusing to write the picture " + picture.name +
                        " outside the theme's folder");
        }
        files.emplace_back(folder / *name, picture.bytes);
    }
    static constexpr std::string_view kMarkText =
        "Written by the Tandel skin editor (tandel-skin-editor). Applying a skin from the editor\n"
        "replaces this folder; without this file the editor asks first.\n";
    files.emplace_back(folder / kWrittenMark,
                       std::span(reinterpret_cast<const std::uint8_t*>(kMarkText.data()),
                                 kMarkText.size()));
    const std::string& text = theme.text;
    files.emplace_back(conf,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    for (const auto& [path, bytes] : files) {
        // Every path is checked before anything is created, so a refusal changes nothing on disk.
        // equivalent compares the files themselves, so it catches another spelling of keep, and it
        // gives false for a path that does not exist yet.
        if (!keep.empty() && fs::equivalent(path, keep, error)) {
            return fail("refusing to write over the skin file " + keep.string());
        }
    }
    fs::create_directories(folder, error);
    if (error) {
        return fail("cannot create " + folder.string() + ": " + error.message());
    }
    for (const auto& [path, bytes] : files) {
        std::string reason;
        fs::create_directories(path.parent_path(), error);
        // A failure stops at this file; the files already written stay.
        if (!replaceFile(path, bytes, {}, &reason)) {
            return fail("cannot write " + path.string() + ": " + reason);
        }
    }
    return WriteResult::Written;
}

}  // namespace tandel::fcitx
