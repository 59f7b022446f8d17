/*
 * Checks the pictures a theme config names the way Fcitx 5 would load them. It adds a LintFinding
 * for each picture it cannot read, and for each background whose nine-grid margins do not fit its
 * picture. lintPictures first reads every named picture through one PictureRules, which caches
 * each picture's size or absence by name, so a picture named by several keys is read and reported
 * once. It then runs the nine-grid rule over the seven input panel and menu backgrounds, reusing
 * the cached sizes. Findings are appended to the caller's vector in that order.
 */
#include "PictureLint.h"

#include <map>
#include <optional>
#include <string_view>

#include "Codecs.h"
#include "Geometry.h"
#include "PictureSniff.h"
#include "ThemeKeeping.h"

namespace tandel::fcitx {
namespace {

// Formats Fcitx reads through GdkPixbuf's loaders that the engine has no decoder for; a name
// that does not end in ".png" holding one of them is taken as readable.
bool gdkPixbufOnly(std::string_view bytes) {
    // Only the first 256 bytes are searched; a shorter input is searched whole, since substr
    // clamps its length.
    const std::string_view head = bytes.substr(0, 256);
    return head.find("<svg") != std::string_view::npos ||
           head.find("/* XPM */") != std::string_view::npos || head.starts_with("II*") ||
           head.starts_with(std::string_view("MM\0*", 4)) ||
           head.starts_with(std::string_view("\0\0\1\0", 4));
}

class PictureRules {
public:
    PictureRules(const ThemeFiles& files, std::vector<LintFinding>& findings)
        : files_(files), findings_(findings) {}

    // The picture's size; nothing when Fcitx cannot read it (a finding then says why) or only
    // GdkPixbuf can.
    std::optional<Size> read(const std::string& name) {
        // A name already read returns its earlier result, including nothing, so no second finding
        // is added for it.
        if (auto known = sizes_.find(name); known != sizes_.end()) {
            return known->second;
        }
        return sizes_[name] = readOnce(name);
    }

    void nineGrid(const std::string& path, const BackgroundConfig& background) {
        if (background.image.empty()) {
            return;  // a picture of colours, which Fcitx makes with a middle
        }
        const std::optional<Size> size = read(background.image);
        if (!size) {
            return;
        }
        const Edges& m = background.margin;
        // Example: margins 10 and 10 across a 20-pixel-wide picture make across equal cx, which
        // leaves no middle. Margins 12 and 10 make 22 > 20, smaller than its margins. The else
        // keeps one picture from drawing both findings.
        const int across = m.left + m.right;
        const int down = m.top + m.bottom;
        const std::string where = std::to_string(m.left) + " + " + std::to_string(m.right) +
                                  " across and " + std::to_string(m.top) + " + " +
                                  std::to_string(m.bottom) + " down, on " +
                                  std::to_string(size->cx) + " x " + std::to_string(size->cy) +
                                  " pixels";
        if (across > size->cx || down > size->cy) {
            add(LintRule::SmallerThanMargins, path + "/Margin",
                "the picture " + background.image + " is smaller than its margins (" + where +
                    "): Fcitx draws corners that overlap and edges taken from outside it",
                "make the margins add up to less than the picture's width and height, or the "
                "picture larger");
        } else if (across == size->cx || down == size->cy) {
            add(LintRule::NoMiddle, path + "/Margin",
                "the margins of " + background.image + " leave no middle (" + where +
                    "): Fcitx 5.1 takes a one-pixel middle that is not there and draws the right "
                    "and bottom edges a pixel off, 5.0 samples the far edge a pixel off",
                "lower a margin so that at least one column and one row lie between them");
        }
    }

private:
    // Order matters here. A name ending in .png that holds anything but PNG is unreadable even
    // when GdkPixbuf could read it. Only a name without .png may pass as a GdkPixbuf-only format,
    // which yields nothing and no finding.
    std::optional<Size> readOnce(const std::string& name) {
        std::string why;
        // kThemePictureLimit bounds how much is read; on a failed read, why holds files_.read's
        // reason for the finding.
        const std::optional<std::vector<std::uint8_t>> bytes =
            files_.read(name, kThemePictureLimit, &why);
        if (!bytes) {
            return unreadable(name, why);
        }
        const PictureFormat format = pictureFormat(*bytes);
        if (name.ends_with(".png") && format != PictureFormat::Png) {
            return unreadable(name, "a name ending in .png is read as PNG only, and it is none");
        }
        if (format == PictureFormat::Unknown && gdkPixbufOnly(textOf(*bytes))) {
            return std::nullopt;
        }
        DecodedImage decoded;
        if (!decodeImage(*bytes, decoded, &why)) {
            return unreadable(name, why);
        }
        return Size{decoded.still.width(), decoded.still.height()};
    }

    // Returns nullopt_t so readOnce can add the finding and return nothing in one statement.
    std::nullopt_t unreadable(const std::string& name, const std::string& why) {
        add(LintRule::UnreadablePicture, name,
            "Fcitx cannot read the picture " + name + " (" + why +
                ") and leaves it out: a background becomes its colours, a page button is "
                "not drawn",
            "put a PNG picture of that name in the theme's folder");
        return std::nullopt;
    }

    void add(LintRule rule, std::string subject, std::string fcitxDoes, std::string mend) {
        // The severity comes from the rule alone, never from the caller.
        findings_.push_back({rule, severityOf(rule), std::move(subject), std::move(fcitxDoes),
                             std::move(mend)});
    }

    const ThemeFiles& files_;
    std::vector<LintFinding>& findings_;
    std::map<std::string, std::optional<Size>> sizes_;
};

}  // namespace

void lintPictures(const ThemeFiles& files, const ThemeConfig& config,
                  std::vector<LintFinding>& findings) {
    PictureRules rules(files, findings);
    // Reading every named picture first reports unreadable pictures even when no background's
    // margins refer to them.
    for (const std::string& name : pictureNames(config)) {
        rules.read(name);
    }
    const InputPanelConfig& panel = config.inputPanel;
    const MenuConfig& menu = config.menu;
    // The path prefixes become each margin finding's subject, with /Margin appended.
    const std::pair<const char*, const BackgroundConfig*> backgrounds[] = {
        {"InputPanel/Background", &panel.background}, {"InputPanel/Highlight", &panel.highlight},
        {"Menu/Background", &menu.background},        {"Menu/Highlight", &menu.highlight},
        {"Menu/Separator", &menu.separator},          {"Menu/CheckBox", &menu.checkBox},
        {"Menu/SubMenu", &menu.subMenu}};
    for (const auto& [path, background] : backgrounds) {
        rules.nineGrid(path, *background);
    }
}

}  // namespace tandel::fcitx
