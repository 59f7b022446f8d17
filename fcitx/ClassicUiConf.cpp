#include "ClassicUiConf.h"

#include <unistd.h>

#include <span>
#include <system_error>

#include "DurableFile.h"
#include "FileBytes.h"
#include "IniText.h"
#include "Refusal.h"
#include "ThemeIni.h"
#include "Xdg.h"

namespace fs = std::filesystem;

namespace tandel::fcitx {
namespace {

// The nearest folder above path that exists; empty when what exists there is not a folder.
fs::path existingFolder(fs::path path) {
    std::error_code error;
    for (path = path.parent_path(); !path.empty(); path = path.parent_path()) {
        if (fs::exists(path, error)) {
            return fs::is_directory(path, error) ? path : fs::path();
        }
        if (path == path.root_path()) {
            break;
        }
    }
    return {};
}

}  // namespace

std::optional<fs::path> classicUiConfPath() {
    std::optional<fs::path> config = platform::XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (!config) {
        return std::nullopt;
    }
    return *config / "fcitx5" / "conf" / "classicui.conf";
}

std::string selectThemeInText(std::string_view text, std::string_view folderName, bool vertical,
                              bool dark) {
    return selectThemeInText(text, folderName, vertical, true, dark);
}

std::string selectThemeInText(std::string_view text, std::string_view folderName, bool vertical,
                              bool light, bool dark) {
    IniText conf{std::string(text)};
    if (light) {
        conf.set("", "Theme", folderName);
    }
    if (dark) {
        conf.set("", "DarkTheme", folderName);
    }
    conf.set("", "Vertical Candidate List", vertical ? "True" : "False");
    return conf.text();
}

bool followsDarkMode(std::string_view text) {
    const std::optional<IniFile> ini = IniFile::parse(text, defaultFcitxVersion(), nullptr);
    const std::string* value = ini ? ini->find("", "UseDarkTheme") : nullptr;
    return value != nullptr && readFcitxBool(*value) == true;
}

std::optional<ClassicUiConf> ClassicUiConf::open(const fs::path& conf, std::string* why) {
    ClassicUiConf file;
    std::error_code error;
    // Where a symbolic link (or a chain of them) points, even when the file is not there yet.
    file.target_ = fs::weakly_canonical(conf, error);
    if (error) {
        file.target_ = conf;
    }
    if (fs::exists(file.target_, error)) {
        std::string reason;
        const std::optional<std::vector<std::uint8_t>> bytes =
            readFileBytes(file.target_, kClassicUiConfLimit, nullptr, &reason);
        if (!bytes) {
            refuse(why, "cannot read " + conf.string() + ": " + reason);
            return std::nullopt;
        }
        file.text_.assign(bytes->begin(), bytes->end());
        file.existed_ = true;
        // The file is replaced through a new file beside it.
        if (::access(file.target_.c_str(), W_OK) != 0 ||
            ::access(file.target_.parent_path().c_str(), W_OK | X_OK) != 0) {
            refuse(why, "cannot write " + conf.string() + ": " + reasonOf(errno));
            return std::nullopt;
        }
    } else if (const fs::path folder = existingFolder(file.target_);
               folder.empty() || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        refuse(why, "cannot create " + conf.string() + ": " +
                        (folder.empty() ? std::string("no folder for it") : reasonOf(errno)));
        return std::nullopt;
    }
    return file;
}

bool ClassicUiConf::write(std::string_view text, std::string* why) const {
    std::error_code error;
    fs::create_directories(target_.parent_path(), error);
    if (error) {
        return refuse(why, "cannot create " + target_.parent_path().string() + ": " +
                               error.message());
    }
    std::string reason;
    if (!replaceFile(target_,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     {}, &reason)) {
        return refuse(why, "cannot write " + target_.string() + ": " + reason);
    }
    return true;
}

std::optional<std::string> classicUiFont(const fs::path& conf, FcitxVersion version) {
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(conf, kClassicUiConfLimit);
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<IniFile> ini = IniFile::parse(textOf(*bytes), version, nullptr);
    const std::string* font = ini ? ini->find("", "Font") : nullptr;
    return font ? std::optional<std::string>(*font) : std::nullopt;
}

bool selectTheme(const fs::path& conf, std::string_view folderName, bool vertical,
                 std::string* why, bool* dark) {
    const std::optional<ClassicUiConf> file = ClassicUiConf::open(conf, why);
    if (!file) {
        return false;
    }
    const bool follows = followsDarkMode(file->text());
    if (dark != nullptr) {
        *dark = follows;
    }
    return file->write(selectThemeInText(file->text(), folderName, vertical, follows), why);
}

}  // namespace tandel::fcitx
