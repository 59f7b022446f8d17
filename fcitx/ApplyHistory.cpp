#include "ApplyHistory.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <system_error>

#include "DurableFile.h"
#include "FileBytes.h"
#include "IniText.h"
#include "Refusal.h"
#include "ThemeFolder.h"
#include "ThemeIni.h"
#include "Xdg.h"

namespace fs = std::filesystem;

namespace tandel::fcitx {
namespace {

// The kept state is a few files, each holding one thing whole:
//   classicui.path      the classicui.conf the applies wrote (a link's target)
//   classicui.before    its content before the first apply; missing when there was no file
//   classicui.written   what the last apply wrote into it
//   folders/N/path      a theme folder an apply wrote
//   folders/N/before/   that folder before the first apply that wrote it; missing when the
//                       apply made it
constexpr const char* kConfPath = "classicui.path";
constexpr const char* kConfBefore = "classicui.before";
constexpr const char* kConfWritten = "classicui.written";
constexpr const char* kFolders = "folders";

// The keys an apply sets.
constexpr const char* kAppliedKeys[] = {"Theme", "DarkTheme", "Vertical Candidate List"};

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::string> readText(const fs::path& file) {
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(file, std::size_t(1) << 24);
    return bytes ? std::optional<std::string>(textOf(*bytes)) : std::nullopt;
}

bool writeText(const fs::path& file, const std::string& text, std::string* why) {
    std::string reason;
    if (!replaceFile(file, bytesOf(text), {}, &reason)) {
        return refuse(why, "cannot write " + file.string() + ": " + reason);
    }
    return true;
}

// Copies a folder whole; false when any part failed.
bool copyFolder(const fs::path& from, const fs::path& to, std::string* why) {
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return !error || refuse(why, "cannot keep " + from.string() + ": " + error.message());
}

}  // namespace

std::optional<ApplyHistory> ApplyHistory::Default() {
    std::optional<fs::path> state =
        platform::XdgBaseFolder("XDG_STATE_HOME", fs::path(".local") / "state");
    if (!state) {
        return std::nullopt;
    }
    return ApplyHistory(*state / "tandel-skin-editor" / "fcitx5-before-apply");
}

bool ApplyHistory::HasKept() const {
    std::error_code error;
    return fs::exists(folder_ / kConfPath, error);
}

bool ApplyHistory::KeepBefore(const fs::path& conf, const std::string& text, bool existed,
                              const fs::path& themeFolder, std::string* why) {
    std::error_code error;
    fs::create_directories(folder_ / kFolders, error);
    if (error) {
        return refuse(why, "cannot keep the state before the apply in " + folder_.string() + ": " +
                               error.message());
    }
    if (!HasKept()) {
        if (existed && !writeText(folder_ / kConfBefore, text, why)) {
            return false;
        }
        // The path last: it marks the state complete.
        if (!writeText(folder_ / kConfPath, conf.string(), why)) {
            return false;
        }
    }
    int next = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / kFolders, error)) {
        if (readText(entry.path() / "path") == themeFolder.string()) {
            return true;  // an earlier apply kept it as it was before
        }
        const std::string name = entry.path().filename().string();
        int number = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), number).ec == std::errc()) {
            next = std::max(next, number + 1);
        }
    }
    const fs::path kept = folder_ / kFolders / std::to_string(next);
    fs::create_directories(kept, error);
    if (fs::exists(themeFolder, error) && !copyFolder(themeFolder, kept / "before", why)) {
        fs::remove_all(kept, error);
        return false;
    }
    return writeText(kept / "path", themeFolder.string(), why);
}

bool ApplyHistory::Wrote(const std::string& text, std::string* why) {
    return writeText(folder_ / kConfWritten, text, why);
}

bool ApplyHistory::TakeBack(std::string* why) {
    const std::optional<std::string> confPath = readText(folder_ / kConfPath);
    if (!confPath) {
        return refuse(why, "no apply to Fcitx 5 to take back");
    }
    const fs::path conf = *confPath;
    const std::optional<std::string> before = readText(folder_ / kConfBefore);
    const std::optional<std::string> written = readText(folder_ / kConfWritten);
    const std::optional<std::string> current = readText(conf);
    std::error_code error;
    if (current == written) {
        // Nobody else changed it: as it was, byte for byte.
        if (before) {
            if (!writeText(conf, *before, why)) {
                return false;
            }
        } else {
            fs::remove(conf, error);
        }
    } else if (current) {
        // Changed since: only the lines the applies set go back.
        IniText text(*current);
        const std::optional<IniFile> old =
            IniFile::parse(before.value_or(""), FcitxVersion::V5_1, nullptr);
        for (const char* key : kAppliedKeys) {
            const std::string* value = old ? old->find("", key) : nullptr;
            if (value != nullptr) {
                text.set("", key, *value);
            } else {
                text.remove("", key);
            }
        }
        if (!writeText(conf, text.text(), why)) {
            return false;
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / kFolders, error)) {
        const std::optional<std::string> path = readText(entry.path() / "path");
        if (!path) {
            continue;
        }
        const fs::path folder = *path;
        const fs::path kept = entry.path() / "before";
        if (fs::exists(kept, error)) {
            fs::remove_all(folder, error);
            fs::rename(kept, folder, error);
            if (error && !copyFolder(kept, folder, why)) {
                return false;
            }
        } else if (fs::exists(folder / kWrittenMark, error)) {
            fs::remove_all(folder, error);
        }
    }
    fs::remove_all(folder_, error);
    return true;
}

}  // namespace tandel::fcitx
