#include "ClassicUiConf.h"

#include <array>
#include <span>
#include <system_error>

#include "DurableFile.h"
#include "FileBytes.h"
#include "Refusal.h"
#include "ThemeConf.h"
#include "ThemeIni.h"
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
    struct Key {
        std::string_view name;
        std::string line;
        bool present = false;
    };
    std::array<Key, 2> keys = {{
        {"Theme", "Theme=" + escapeValue(folderName)},
        {"Vertical Candidate List",
         std::string("Vertical Candidate List=") + (vertical ? "True" : "False")},
    }};
    const std::string_view lineBreak = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string out;
    bool topLevel = true;  // no section yet, or "[]", which Fcitx reads as none
    bool sectionSeen = false;
    std::optional<std::size_t> afterLastKey;  // in out
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end == std::string_view::npos ? end : end + 1);
        text.remove_prefix(raw.size());
        const std::string_view line = trimmedIniLine(raw);
        if (line.empty() || line.front() == '#') {
            out += raw;
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            topLevel = line.size() == 2;
            sectionSeen = true;
            out += raw;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!topLevel || equals == std::string_view::npos) {
            out += raw;
            continue;
        }
        Key* key = nullptr;
        for (Key& k : keys) {
            if (line.substr(0, equals) == k.name) {
                key = &k;
            }
        }
        if (key == nullptr) {
            out += raw;
        } else {
            key->present = true;
            out += key->line;
            const std::size_t textEnd = raw.find_last_not_of("\r\n");
            out += raw.substr(textEnd == std::string_view::npos ? 0 : textEnd + 1);
        }
        afterLastKey = out.size();
    }
    std::string added;
    for (const Key& k : keys) {
        if (!k.present) {
            added += k.line;
            added += lineBreak;
        }
    }
    // Without a key outside the sections, the keys go before the first section: after it they
    // would belong to it.
    std::size_t at = afterLastKey.value_or(sectionSeen ? 0 : out.size());
    if (at > 0 && out[at - 1] != '\n') {
        added.insert(0, lineBreak);
    }
    out.insert(at, added);
    return out;
}

std::optional<std::string> classicUiFont(const fs::path& conf, FcitxVersion version) {
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(conf, kClassicUiConfLimit);
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<IniFile> ini = IniFile::parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), version,
        nullptr);
    const std::string* font = ini ? ini->find("", "Font") : nullptr;
    return font ? std::optional<std::string>(*font) : std::nullopt;
}

bool selectTheme(const fs::path& conf, std::string_view folderName, bool vertical,
                 std::string* why) {
    std::error_code error;
    std::string text;
    if (fs::exists(conf, error)) {
        if (!fs::is_regular_file(conf, error)) {
            return refuse(why, "cannot read " + conf.string() + ": not a file");
        }
        const std::optional<std::vector<std::uint8_t>> bytes =
            readFileBytes(conf, kClassicUiConfLimit);
        if (!bytes) {
            return refuse(why, "cannot read " + conf.string() + " (unreadable, or larger than " +
                                   std::to_string(kClassicUiConfLimit >> 20) + " MiB)");
        }
        text.assign(bytes->begin(), bytes->end());
    } else if (error) {
        return refuse(why, "cannot read " + conf.string() + ": " + error.message());
    }
    const std::string updated = selectThemeInText(text, folderName, vertical);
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
