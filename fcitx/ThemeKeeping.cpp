/*
 * Keeps an imported theme inside a skin's Fcitx settings and reads it back. keepTheme clears the
 * earlier fingerprints and pictures, then stores theme.conf and the pictures under "pictures/". It
 * reads them back through keptTheme and stores fingerprints of what the document exports for each
 * key. keptTheme parses both files with the 5.1 reader. It marks the theme imported only when the
 * fingerprints parse. pictureNames lists the picture names a parsed config refers to.
 */
#include "ThemeKeeping.h"

#include <algorithm>

#include "FcitxThemeExport.h"
#include "SkinDocument.h"
#include "ThemeConf.h"

namespace tandel::fcitx {
namespace {

// The fingerprints file: a theme.conf whose values are what the skin gave for each key.
std::string fingerprintsText(const std::map<std::string, std::string>& fingerprints) {
    ThemeConf conf;
    for (const auto& [path, fingerprint] : fingerprints) {
        // Splits at the last slash, so "InputPanel/Background/Image" goes into section
        // "InputPanel/Background" as key "Image", which reads back as the same path.
        const std::size_t slash = path.rfind('/');
        conf.set(slash == std::string::npos ? "" : path.substr(0, slash),
                 slash == std::string::npos ? path : path.substr(slash + 1), fingerprint);
    }
    return "# What the skin gave for each key it decides, right after the import: the export\n"
           "# keeps the theme's own value of every key whose skin value is still this.\n" +
           conf.text();
}

}  // namespace

const std::vector<std::uint8_t>* KeptTheme::picture(std::string_view name) const {
    return settings->find(std::string(kKeptPictures) + std::string(name));
}

std::optional<KeptTheme> keptTheme(const FcitxSettings& settings) {
    const std::vector<std::uint8_t>* conf = settings.find(kKeptConf);
    if (conf == nullptr) {
        return std::nullopt;
    }
    // Both files are the editor's own: read as 5.1 reads them, which takes every value the
    // writer quotes alike.
    std::optional<IniFile> ini = IniFile::parse(textOf(*conf), FcitxVersion::V5_1, nullptr);
    if (!ini) {
        return std::nullopt;
    }
    KeptTheme kept{std::string(textOf(*conf)), *ini, readThemeConfig(*ini, FcitxVersion::V5_1),
                   {}, &settings, false};
    if (const std::vector<std::uint8_t>* prints = settings.find(kKeptFingerprints)) {
        if (std::optional<IniFile> read =
                IniFile::parse(textOf(*prints), FcitxVersion::V5_1, nullptr)) {
            kept.fingerprints = read->values();
            kept.imported = true;
        }
    }
    return kept;
}

void keepTheme(const std::string& conf, const std::vector<ThemeFile>& pictures,
               SkinDocument& document) {
    FcitxSettings& settings = document.fcitxSettings;
    // Clearing first means a picture the new theme no longer names does not linger in the
    // settings.
    settings.remove(kKeptFingerprints);
    settings.removeUnder(kKeptPictures);
    settings.setText(kKeptConf, conf);
    for (const ThemeFile& picture : pictures) {
        settings.set(std::string(kKeptPictures) + picture.name, picture.bytes);
    }
    // The theme just stored is read back, so the fingerprints come from the same parse keptTheme
    // gives every later reader.
    const std::optional<KeptTheme> kept = keptTheme(settings);
    settings.setText(kKeptFingerprints, fingerprintsText(themeFingerprints(document, *kept)));
}

std::vector<std::string> pictureNames(const ThemeConfig& config) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        // Cut at the first NUL, as Fcitx opens names. Empty names are skipped, so a key set to
        // nothing adds no picture.
        const std::string cut = name.substr(0, name.find('\0'));
        if (!cut.empty() && std::find(names.begin(), names.end(), cut) == names.end()) {
            names.push_back(cut);
        }
    };
    auto background = [&](const BackgroundConfig& b) {
        add(b.image);
        add(b.overlay);
    };
    const InputPanelConfig& p = config.inputPanel;
    background(p.background);
    background(p.highlight);
    add(p.prev.image);
    add(p.next.image);
    add(p.blurMask);
    const MenuConfig& m = config.menu;
    for (const BackgroundConfig* b :
         {&m.background, &m.highlight, &m.separator, &m.checkBox, &m.subMenu}) {
        background(*b);
    }
    return names;
}

}  // namespace tandel::fcitx
