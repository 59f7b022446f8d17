/*
 * Rewrites Fcitx 5's classic UI settings file to select a theme. classicUiConfPath finds the file
 * under the XDG config folder. selectTheme reads any existing file up to kClassicUiConfLimit and
 * passes its text to selectThemeInText, which sets Theme and Vertical Candidate List through
 * IniText. selectTheme then creates the folder and replaces the file, and each false return
 * carries its reason through refuse.
 */
#include "ClassicUiConf.h"

#include <array>
#include <span>
#include <system_error>

#include "DurableFile.h"
#include "FileBytes.h"
#include "Refusal.h"
#include "IniText.h"
#include "Xdg.h"

namespace fs = std::filesystem;

namespace tandel::fcitx {

std::optional<fs::path> classicUiConfPath() {
    std::optional<fs::path> config = platform::XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (!config) {
        return std::nullopt;
    }
    return *config / "fcitx5" / "conf" / "classicui.conf";
}

std::string selectThemeInText(std::string_view text, std::string_view folderName, bool vertical) {
    IniText conf{std::string(text)};
    conf.set("", "Theme", folderName);
    conf.set("", "Vertical Candidate List", vertical ? "True" : "False");
    return conf.text();
}

bool selectTheme(const fs::path& conf, std::string_view folderName, bool vertical,
                 std::string* why) {
    std::error_code error;
    std::string text;
    // A missing file reads as empty text, so the first selection writes a file holding only the
    // two keys. If exists() itself fails, it sets error, which is reported below.
    if (fs::exists(conf, error)) {
        if (!fs::is_regular_file(conf, error)) {
            return refuse(why, "cannot read " + conf.string() + ": not a file");
        }
        const std::optional<std::vector<std::uint8_t>> bytes =
            readFileBytes(conf, kClassicUiConfLimit);
        if (!bytes) {
            // Shifting the limit right by 20 gives whole MiB, so 1 << 20 bytes prints as 1.
            return refuse(why, "cannot read " + conf.string() + " (unreadable, or larger than " +
                                   std::to_string(kClassicUiConfLimit >> 20) + " MiB)");
        }
        text.assign(bytes->begin(), bytes->end());
    } else if (error) {
        return refuse(why, "cannot read " + conf.string() + ": " + error.message());
    }
    const std::string updated = selectThemeInText(text, folderName, vertical);
    // The folder must exist before the write, since a first run may have no fcitx5/conf yet. A
    // folder that already exists is no error.
    fs::create_directories(conf.parent_path(), error);
    if (error) {
        return refuse(why, "cannot create " + conf.parent_path().string() + ": " + error.message());
    }
    std::string reason;
    if (!replaceFile(
            conf, std::span(reinterpret_cast<const std::uint8_t*>(updated.data()), updated.size()),
            {}, &reason)) {
        return refuse(why, "cannot write " + conf.string() + ": " + reason);
    }
    return true;
}

}  // namespace tandel::fcitx
