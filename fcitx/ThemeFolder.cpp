#include "ThemeFolder.h"

#include <algorithm>
#include <span>
#include <system_error>

#include "DurableFile.h"
#include "Xdg.h"

namespace fs = std::filesystem;

namespace tandel::fcitx {

std::string themeFolderName(std::string_view name) {
    std::string folder;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        folder += c == '/' || byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    const auto first = folder.find_first_not_of(' ');
    folder = first == std::string::npos ? "" : folder.substr(first);
    folder.erase(folder.find_last_not_of(' ') + 1);
    if (folder.empty() || folder == "." || folder == "..") {
        return "tandel-skin";
    }
    return unreservedThemeName(std::move(folder));
}

bool isReservedThemeName(std::string_view folderName) {
    return folderName == "default" || folderName == "default-dark" || folderName == "plasma";
}

std::string unreservedThemeName(std::string folderName) {
    if (isReservedThemeName(folderName)) {
        folderName += kReservedSuffix;
    }
    return folderName;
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
    if (fs::exists(conf, error) && !replace) {
        return WriteResult::Exists;
    }
    std::vector<std::pair<fs::path, std::span<const std::uint8_t>>> files;
    for (const ThemeFile& picture : theme.pictures) {
        files.emplace_back(folder / picture.name, picture.bytes);
    }
    const std::string& text = theme.text;
    files.emplace_back(conf,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    for (const auto& [path, bytes] : files) {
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
        if (!replaceFile(path, bytes, {}, &reason)) {
            return fail("cannot write " + path.string() + ": " + reason);
        }
    }
    return WriteResult::Written;
}

}  // namespace tandel::fcitx
