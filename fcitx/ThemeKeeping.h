// A Fcitx 5 theme kept in a skin's Fcitx 5 settings: theme.conf as the theme has it, every
// picture it names, and fingerprints.conf, which holds for each theme key the skin decides what
// the export made of the skin right after the import. The export writes a key from the skin only
// when that has changed; every other key, and every picture of a key it keeps, comes back as the
// theme had it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FcitxSettings.h"
#include "ThemeConfig.h"
#include "ThemeIni.h"

namespace tandel {
class SkinDocument;
}

namespace tandel::fcitx {

struct ThemeFile;

// The names of the settings' files.
inline constexpr std::string_view kKeptConf = "theme.conf";
inline constexpr std::string_view kKeptFingerprints = "fingerprints.conf";
inline constexpr std::string_view kKeptPictures = "pictures/";

// The kept theme, read back from the settings.
struct KeptTheme {
    std::string conf;  // theme.conf's text
    IniFile ini;
    ThemeConfig config;
    std::map<std::string, std::string> fingerprints;  // by key path
    const FcitxSettings* settings = nullptr;           // the pictures
    // Whether the theme came from an import, which leaves fingerprints; else the settings are
    // keys the author gave a skin of the editor's own.
    bool imported = false;

    // The kept picture of that name, or null.
    const std::vector<std::uint8_t>* picture(std::string_view name) const;

};

// The theme the settings keep; nothing when they keep none.
std::optional<KeptTheme> keptTheme(const FcitxSettings& settings);

// Keeps the theme (conf and the pictures it names) in the document's settings, with the
// fingerprints of what the document, as the import made it, exports to.
void keepTheme(const std::string& conf, const std::vector<ThemeFile>& pictures,
               SkinDocument& document);

// The names of every picture the theme names (backgrounds, overlays, buttons, menu marks, the
// blur mask), each once, in the order of Fcitx's form.
std::vector<std::string> pictureNames(const ThemeConfig& config);

}  // namespace tandel::fcitx
