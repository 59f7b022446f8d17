/*
 * Loads a theme's panel from its files. It reads theme.conf within kThemeConfLimit, parses it for
 * the Fcitx version, turns it into the configuration, checks the panel's lengths, and only then
 * loads the pictures. If theme.conf cannot be read or parsed, or any checked length exceeds
 * kMaxSurfaceSide, it calls refuse with the files' label in the reason. Picture problems do not
 * refuse; they stay in the theme's pictures.
 */
#include "PanelTheme.h"

#include <cstdlib>

#include "Bitmap.h"
#include "Refusal.h"
#include "ThemeIni.h"

namespace tandel::fcitx {
namespace {

// The panel's lengths the view adds up; beyond a surface's side they could only overflow.
class LengthCheck {
public:
    void length(const std::string& path, int value) {
        // Only the first length over the limit is kept, so the reason names the earliest one in
        // the order the checks run: content margin, text margin, then background and highlight.
        if (problem_.empty() && std::abs(value) > kMaxSurfaceSide) {
            // Example: a Margin/Left one pixel past kMaxSurfaceSide, negative or positive, gives a
            // reason naming InputPanel/Background/Margin/Left and its value.
            problem_ = "theme.conf's " + path + "=" + std::to_string(value) +
                       " is longer than any window the view draws (" +
                       std::to_string(kMaxSurfaceSide) + " pixels)";
        }
    }

    void edges(const std::string& path, const Edges& e) {
        length(path + "/Left", e.left);
        length(path + "/Top", e.top);
        length(path + "/Right", e.right);
        length(path + "/Bottom", e.bottom);
    }

    void background(const std::string& path, const BackgroundConfig& b) {
        length(path + "/BorderWidth", b.borderWidth);
        length(path + "/OverlayOffsetX", b.overlayOffsetX);
        length(path + "/OverlayOffsetY", b.overlayOffsetY);
        edges(path + "/Margin", b.margin);
        edges(path + "/OverlayClipMargin", b.overlayClipMargin);
        edges(path + "/HighlightClickMargin", b.clickMargin);
    }

    const std::string& problem() const { return problem_; }

private:
    std::string problem_;
};

}  // namespace

std::optional<PanelTheme> loadPanelTheme(const ThemeFiles& files, FcitxVersion version,
                                         std::string* why) {
    std::string reason;
    const std::optional<std::vector<std::uint8_t>> bytes =
        files.read("theme.conf", kThemeConfLimit, &reason);
    if (!bytes) {
        refuse(why, files.label() + ": cannot read theme.conf: " + reason);
        return std::nullopt;
    }
    const std::optional<IniFile> ini = IniFile::parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), version,
        &reason);
    if (!ini) {
        refuse(why, files.label() + ": theme.conf: " + reason);
        return std::nullopt;
    }
    PanelTheme theme;
    theme.version = version;
    theme.config = readThemeConfig(*ini, version);
    const InputPanelConfig& panel = theme.config.inputPanel;
    LengthCheck check;
    check.edges("InputPanel/ContentMargin", panel.contentMargin);
    check.edges("InputPanel/TextMargin", panel.textMargin);
    check.background("InputPanel/Background", panel.background);
    check.background("InputPanel/Highlight", panel.highlight);
    if (!check.problem().empty()) {
        refuse(why, files.label() + ": " + check.problem());
        return std::nullopt;
    }
    // Pictures load only for a theme whose lengths all pass.
    theme.pictures = loadPanelPictures(files, panel);
    return theme;
}

}  // namespace tandel::fcitx
