#include "FcitxThemeExport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "BuiltInPictures.h"
#include "CandidateControls.h"
#include "Codecs.h"
#include "FaceAliases.h"
#include "IniText.h"
#include "MenuPictures.h"
#include "PanelPicture.h"
#include "SkinDocument.h"
#include "SkinPicture.h"
#include "TextCodec.h"
#include "ThemeConf.h"
#include "ThemeKeeping.h"

namespace tandel::fcitx {
namespace {

constexpr const char* kPanel = "InputPanel";
constexpr const char* kBackground = "InputPanel/Background";
constexpr const char* kMenu = "Menu";
constexpr const char* kTransparent = "#00000000";

// About a window with a page of candidates: the size a tiled background is tiled to, and the
// middle put between stretch bands that fill the background.
constexpr Size kTiledHorizontal{480, 80};
constexpr Size kTiledVertical{200, 320};

// The picture slots of the first custom picture of each combined window.
constexpr int kFirstCustomSlot[2] = {26, 31};
constexpr int kToolboxPictureSlot = 25;

constexpr const char* kEdgeKeys[4] = {"Left", "Top", "Right", "Bottom"};

int side(const Edges& e, int k) {
    return k == 0 ? e.left : k == 1 ? e.top : k == 2 ? e.right : e.bottom;
}

// 0xAARRGGBB over white, as an opaque COLORREF.
std::uint32_t overWhite(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    auto channel = [&](int shift) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        return (c * alpha + 255 * (255 - alpha) + 127) / 255;
    };
    return channel(16) | channel(8) << 8 | channel(0) << 16;
}

// The bytes of a picture slot as the engine finds them: the skin's own, else its built-in one.
std::span<const std::uint8_t> slotBytes(const SkinDocument& document, int slot) {
    if (slot < kFirstPictureSlot || slot >= kSlotCount) {
        return {};
    }
    std::span<const std::uint8_t> bytes = document.pictures[std::size_t(slot)].bytes();
    return bytes.empty() ? builtInPicture(slot) : bytes;
}

// A COLORREF as 0xRRGGBB.
std::uint32_t rgbOf(std::uint32_t colorref) {
    return (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}

// The description's line breaks as Fcitx keeps them: CR LF (and a lone CR) as LF.
std::string withUnixLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// What a slot's picture is, for a fingerprint: its key, or that the engine's own stands in.
std::string pictureFingerprint(const SkinDocument& document, int slot) {
    if (document.pictures[std::size_t(slot)].empty()) {
        return "built-in " + std::to_string(slot);
    }
    const PictureKey key = document.pictureKeyOf(slot);
    char text[40];
    std::snprintf(text, sizeof text, "%016llx %zu", static_cast<unsigned long long>(key.hash),
                  key.size);
    return text;
}

std::string edgesFingerprint(const Edges& e) {
    return std::to_string(e.left) + " " + std::to_string(e.top) + " " + std::to_string(e.right) +
           " " + std::to_string(e.bottom);
}

// A picture the theme names, made only when it is written.
using PictureMaker = std::function<std::optional<Bitmap>()>;

// A key the skin decides: its value (none: the key is left out) and what it depends on.
struct DecidedKey {
    std::string section, key;
    std::optional<std::string> value;
    std::string fingerprint;
    PictureMaker picture;  // for a key that names a picture
    ThemePart part = ThemePart::Background;
};

// Fills the theme from one combined window of the document. Without a kept theme every key is
// the skin's; with one, only the keys the skin decides are worked out, each with a fingerprint,
// and the kept theme supplies the rest (the gap between candidates, the menu, ...).
class ThemeBuilder {
public:
    ThemeBuilder(const SkinDocument& document, const ExportOptions& options,
                 const KeptTheme* kept)
        : document_(document),
          options_(options),
          kept_(kept),
          window_(options.vertical ? document.comboV : document.comboH),
          combo_(options.vertical ? kComboV : kComboH) {}

    FcitxTheme build() {
        writing_ = true;
        decide();
        if (mapped()) {
            mergeWithKept();
        } else {
            theme_.text = conf_.text();
            if (kept_ != nullptr) {
                overlayKept();
            }
        }
        writeFont();
        listWhatIsLeftOut();
        return std::move(theme_);
    }

    std::map<std::string, std::string> fingerprints() {
        decide();
        std::map<std::string, std::string> prints;
        for (const DecidedKey& k : decided_) {
            prints[iniPath(k.section, k.key)] = k.fingerprint;
        }
        return prints;
    }

private:
    void decide() {
        metadata();
        writeColours();
        const std::optional<Overlay> overlay = overlayPlace();
        writeBackground(overlay);
        writePageButtons();
        if (overlay) {
            writeOverlay(*overlay);
        } else {
            decided(kBackground, "Overlay", std::nullopt, "none");
        }
        writeHighlight();
        writeTextPlacement();
        if (!mapped()) {
            writeMenu();
        }
    }

    ExportNotice& notice(NoticeKind kind, ThemePart part = ThemePart::Background,
                         std::string detail = {}) {
        ExportNotice& n = theme_.notices.emplace_back();
        n.kind = kind;
        n.part = part;
        n.detail = std::move(detail);
        return n;
    }

    // A key the skin decides; its fingerprint is its value unless given. Without a kept theme
    // it is written at once, its picture made and added with it.
    void decided(std::string section, std::string key, std::optional<std::string> value,
                 std::optional<std::string> fingerprint = std::nullopt, PictureMaker picture = {},
                 ThemePart part = ThemePart::Background) {
        std::string print = fingerprint ? *fingerprint : value.value_or("none");
        decided_.push_back({std::move(section), std::move(key), std::move(value), std::move(print),
                            std::move(picture), part});
        const DecidedKey& k = decided_.back();
        if (!mapped() && writing_ && k.value &&
            (!k.picture || addDecidedPicture(k, *k.value))) {
            conf_.set(k.section, k.key, *k.value);
        }
    }

    void decidedEdges(const std::string& section, const Edges& e,
                      const std::array<std::string, 4>* fingerprints = nullptr) {
        for (int k = 0; k < 4; ++k) {
            decided(section, kEdgeKeys[k], std::to_string(side(e, k)),
                    fingerprints != nullptr ? std::optional((*fingerprints)[std::size_t(k)])
                                            : std::nullopt);
        }
    }

    // A key only a theme made without a kept one gets from the skin.
    void plain(std::string_view section, std::string_view key, std::string_view value) {
        if (!mapped() && writing_) {
            conf_.set(section, key, value);
        }
    }
    void plainEdges(const std::string& section, const Edges& e) {
        for (int k = 0; k < 4; ++k) {
            plain(section, kEdgeKeys[k], std::to_string(side(e, k)));
        }
    }

    // The slot's picture decoded, or a notice why it is left out.
    std::optional<SkinPicture> decode(int slot, ThemePart part) {
        std::span<const std::uint8_t> bytes = slotBytes(document_, slot);
        std::string why = "the skin has no picture for it";
        std::optional<SkinPicture> picture;
        if (!bytes.empty()) {
            why.clear();
            picture = SkinPicture::decode(bytes, &why);
        }
        if (!picture) {
            notice(NoticeKind::Undrawable, part, why);
        } else if (picture->animated()) {
            notice(NoticeKind::Animated, part);
        }
        return picture;
    }

    // The key that names a localised text: where a kept theme has the Chinese text, that one,
    // since the skin took its text from there.
    std::string localisedKey(const char* key) const {
        const std::string chinese = std::string(key) + "[zh_CN]";
        return mapped() && kept_->ini.find("Metadata", chinese) != nullptr ? chinese
                                                                                   : key;
    }

    void metadata() {
        const SkinFileHeader& h = document_.header;
        decided("Metadata", localisedKey("Name"),
                exportedThemeName(document_, options_));
        plain("Metadata", "Version", "1");
        decided("Metadata", "Author", utf16ToUtf8(fixedText(h.author)));
        decided("Metadata", localisedKey("Description"),
                withUnixLineBreaks(utf16ToUtf8(fixedText(h.description))));
    }

    // The custom picture a theme shows over its background: the first the skin shows.
    struct Overlay {
        const ImageElement* place;
        int slot;
        // How far it hangs out of the window on the sides its alignment measures from; the
        // engine grows the window by that, Fcitx clips the overlay to the panel.
        Edges overhang;
    };

    // The custom pictures the skin shows: switched on, with a size, a placement and a picture.
    std::vector<int> shownCustomPictures() const {
        std::vector<int> shown;
        for (int k = 0; k < kCustomPictureCount; ++k) {
            const ImageElement& e = window_.customPictures[k];
            const int slot = kFirstCustomSlot[combo_] + k;
            if (document_.pictureIncluded[slot] != 0 && e.width != 0 && e.height != 0 &&
                e.alignment >= kTopLeft && e.alignment <= kBottomRight &&
                !document_.pictures[std::size_t(slot)].empty()) {
                shown.push_back(k);
            }
        }
        return shown;
    }

    std::optional<Overlay> overlayPlace() {
        const std::vector<int> shown = shownCustomPictures();
        for (std::size_t i = 1; i < shown.size(); ++i) {
            notice(NoticeKind::CustomPicture, ThemePart::Overlay).number = shown[i] + 1;
        }
        if (shown.empty()) {
            return std::nullopt;
        }
        const ImageElement& e = window_.customPictures[shown[0]];
        // The engine measures x from the left edge, from the middle or inward from the right
        // edge to the picture's left edge (y likewise).
        const int column = e.alignment % 3, row = e.alignment / 3;
        Edges overhang;
        if (column == 0) {
            overhang.left = std::max(0, -e.x);
        } else if (column == 2) {
            overhang.right = std::max(0, e.width - e.x);
        }
        if (row == 0) {
            overhang.top = std::max(0, -e.y);
        } else if (row == 2) {
            overhang.bottom = std::max(0, e.height - e.y);
        }
        return Overlay{&e, kFirstCustomSlot[combo_] + shown[0], overhang};
    }

    // The background with the skin's stretch bands, padded by the overlay's overhang so that the
    // overlay shows whole. Nothing is padded when there is no background to pad.
    void writeBackground(const std::optional<Overlay>& overlay) {
        const int slot = window_.header.backgroundPicture;
        std::optional<SkinPicture> picture = decode(slot, ThemePart::Background);
        if (!picture) {
            decided(kBackground, "Image", std::nullopt, "none");
            return;
        }
        background_ = picture;
        const StretchSpec& s = window_.header.stretch;
        const int w = picture->width(), h = picture->height();
        // Bands wider than the picture count as none, as the engine takes them.
        Rect bands{s.left, s.top, s.right, s.bottom};
        if (w < bands.left + bands.right) {
            bands.left = bands.right = 0;
        }
        if (h < bands.top + bands.bottom) {
            bands.top = bands.bottom = 0;
        }
        const Size target = options_.vertical ? kTiledVertical : kTiledHorizontal;
        const bool tiledMode = s.mode != 0;
        const int width = tiledMode ? tiledLength(w, bands.left + bands.right, target.cx) : w;
        const int height = tiledMode ? tiledLength(h, bands.top + bands.bottom, target.cy) : h;
        if (tiledMode) {
            ExportNotice& tiled = notice(NoticeKind::Tiled);
            tiled.width = width;
            tiled.height = height;
        }
        padding_ = overlay ? overlay->overhang : Edges{};
        const Edges pad = padding_;
        // The bands shape the picture only when it is tiled or they leave it no middle.
        const bool bandsShape = tiledMode || bands.left + bands.right >= w ||
                                bands.top + bands.bottom >= h;
        const std::string print =
            pictureFingerprint(document_, slot) + " mode " + std::to_string(s.mode) +
            (bandsShape ? " bands " + edgesFingerprint({bands.left, bands.top, bands.right,
                                                        bands.bottom})
                        : std::string()) +
            " pad " + edgesFingerprint(pad);
        decided(
            kBackground, "Image", "panel.png", print,
            [picture, bands, target, tiledMode, width, height, pad]() -> std::optional<Bitmap> {
                std::optional<Bitmap> panel = tiledMode ? picture->tiled(bands, width, height)
                                                        : picture->drawn(width, height);
                if (panel) {
                    panel = withMiddleBetweenBands(*panel, bands, target);
                }
                return panel ? padded(*panel, pad) : std::nullopt;
            });
        const Edges margin{bands.left + pad.left, bands.top + pad.top, bands.right + pad.right,
                           bands.bottom + pad.bottom};
        decidedEdges(std::string(kBackground) + "/Margin", margin);
        // On X11 Fcitx puts the panel less this margin at the caret.
        if (mapped()) {
            const Edges shadow = kept_->config.inputPanel.shadowMargin;
            decidedEdges("InputPanel/ShadowMargin",
                         {shadow.left + pad.left, shadow.top + pad.top, shadow.right + pad.right,
                          shadow.bottom + pad.bottom});
        } else if (pad != Edges{}) {
            plainEdges("InputPanel/ShadowMargin", pad);
        }
    }

    // Whole tiles of the middle, as many as reach the target length.
    static int tiledLength(int length, int bandsLength, int target) {
        const int middle = length - bandsLength;
        if (middle <= 0 || length >= target) {
            return length;
        }
        return bandsLength + (target - bandsLength + middle - 1) / middle * middle;
    }

    // Both page buttons, or neither (Fcitx 5 shows them only as a pair). Buttons without a size
    // are a skin without page buttons.
    void writePageButtons() {
        const ButtonElement& prev = window_.prevPageButton;
        const ButtonElement& next = window_.nextPageButton;
        const bool none = (prev.width == 0 || prev.height == 0) &&
                          (next.width == 0 || next.height == 0);
        std::optional<SkinPicture> prevPicture, nextPicture;
        if (!none) {
            prevPicture = pageButton(prev, ThemePart::PrevPage);
            nextPicture = pageButton(next, ThemePart::NextPage);
        }
        if (!prevPicture || !nextPicture) {
            decided("InputPanel/PrevPage", "Image", std::nullopt, "none");
            decided("InputPanel/NextPage", "Image", std::nullopt, "none");
            return;
        }
        auto button = [&](const char* section, const char* name, const ButtonElement& b,
                          const SkinPicture& picture, ThemePart part) {
            decided(section, "Image", name,
                    pictureFingerprint(document_, b.picture) + " " + std::to_string(b.width) +
                        " " + std::to_string(b.height),
                    [picture, b] { return picture.firstFrame(b.width, b.width, b.height); },
                    part);
        };
        button("InputPanel/PrevPage", "prev.png", prev, *prevPicture, ThemePart::PrevPage);
        button("InputPanel/NextPage", "next.png", next, *nextPicture, ThemePart::NextPage);
        pageButtonsWidth_ = prev.width + next.width;
        if (prev.alignment >= kTopLeft && prev.alignment <= kBottomRight) {
            decided(kPanel, "PageButtonAlignment",
                    std::string(kButtonRows[std::size_t(prev.alignment / 3)]));
        }
    }

    // The button's strip, when it has a picture whose frames are as wide as the button.
    std::optional<SkinPicture> pageButton(const ButtonElement& button, ThemePart part) {
        if (button.picture == kNoPicture) {
            notice(NoticeKind::Undrawable, part,
                   "the skin draws it as an arrow, without a picture");
            return std::nullopt;
        }
        if (button.width == 0 || button.height == 0) {
            notice(NoticeKind::Undrawable, part, "the button has no size");
            return std::nullopt;
        }
        std::optional<SkinPicture> strip = decode(button.picture, part);
        if (strip && strip->width() < button.width) {
            notice(NoticeKind::Undrawable, part,
                   "the picture is not a strip of frames as wide as the button");
            return std::nullopt;
        }
        return strip;
    }

    void writeOverlay(const Overlay& overlay) {
        // Fcitx 5 measures from the padded panel's edge to the picture's near side, so right
        // and centred placements shift by the picture's size.
        auto offset = [](int value, int placement, int size, int nearPad, int farPad) {
            return placement == 0   ? value + nearPad
                   : placement == 1 ? value + size / 2 + (nearPad - farPad) / 2
                                    : value - size + farPad;
        };
        const ImageElement& e = *overlay.place;
        std::optional<SkinPicture> picture = decode(overlay.slot, ThemePart::Overlay);
        if (!picture) {
            decided(kBackground, "Overlay", std::nullopt, "none");
            return;
        }
        const int width = e.width, height = e.height;
        decided(kBackground, "Overlay", "overlay.png",
                pictureFingerprint(document_, overlay.slot) + " " + std::to_string(width) + " " +
                    std::to_string(height),
                [picture, width, height] { return picture->drawn(width, height); },
                ThemePart::Overlay);
        const Edges& pad = padding_;
        decided(kBackground, "Gravity", std::string(kGravityNames[std::size_t(e.alignment)]));
        decided(kBackground, "OverlayOffsetX",
                std::to_string(offset(e.x, e.alignment % 3, e.width, pad.left, pad.right)));
        decided(kBackground, "OverlayOffsetY",
                std::to_string(offset(e.y, e.alignment / 3, e.height, pad.top, pad.bottom)));
    }

    // The focused-candidate picture as Fcitx's highlight, grown around the candidate as the
    // engine grows it; without one the skin marks the focused candidate by colour alone.
    void writeHighlight() {
        plain("InputPanel/Highlight", "Color", kTransparent);
        std::optional<SkinPicture> picture;
        if (document_.hasFocusPicture()) {
            picture = decode(kFocusPictureSlot, ThemePart::Highlight);
        }
        if (!picture) {
            decided("InputPanel/Highlight", "Image", std::nullopt, "none");
            return;
        }
        decided("InputPanel/Highlight", "Image", "highlight.png",
                pictureFingerprint(document_, kFocusPictureSlot),
                [picture] { return picture->drawn(picture->width(), picture->height()); },
                ThemePart::Highlight);
        const int g = kFocusPictureGrowth;
        plainEdges("InputPanel/Highlight/Margin", {g, g, g, g});
        // The engine marks the candidate, not the row of a vertical list.
        plain(kPanel, "FullWidthHighlight", "False");
    }

    // Where the text starts. With a kept theme its own TextMargin stays, and with it the
    // theme's gap between candidates: ContentMargin takes the rest of each text box's margin.
    void writeTextPlacement() {
        const TextElement& comp = window_.compText;
        const TextElement& cand = window_.candText;
        const Edges& pad = padding_;
        if (mapped()) {
            const Edges& t = kept_->config.inputPanel.textMargin;
            const Edges content{std::max(0, cand.marginLeft - t.left) + pad.left,
                                std::max(0, comp.marginTop - t.top) + pad.top,
                                std::max(0, cand.marginRight - t.right - pageButtonsWidth_) +
                                    pad.right,
                                std::max(0, cand.marginBottom - t.bottom) + pad.bottom};
            decidedEdges("InputPanel/ContentMargin", content);
            return;
        }
        const PanelMargins m =
            panelMargins(window_.header, comp, cand, pageButtonsWidth_, options_.vertical);
        plainEdges("InputPanel/ContentMargin",
                   {m.content.left + pad.left, m.content.top + pad.top,
                    m.content.right + pad.right, m.content.bottom + pad.bottom});
        plainEdges("InputPanel/TextMargin", m.text);
        const int skinGap = comp.marginBottom + cand.marginTop;
        const int fcitxGap = m.text.bottom + m.text.top;
        if (skinGap != fcitxGap) {
            ExportNotice& gap = notice(NoticeKind::PinyinGap);
            gap.width = skinGap;
            gap.height = fcitxGap;
        }
    }

    // HighlightColor colours the preedit the input engine marks (Rime marks the whole pinyin),
    // so it takes the pinyin's colour. The comment colour serves focused candidates too; Fcitx
    // 5.1 reads these optional colours from their "Value" key.
    void writeColours() {
        const WindowHeader& h = window_.header;
        decided(kPanel, "NormalColor", fcitxColour(window_.candText.colour));
        decided(kPanel, "HighlightCandidateColor", fcitxColour(h.focusColour));
        decided(kPanel, "HighlightColor", fcitxColour(window_.compText.colour));
        plain(kPanel, "HighlightBackgroundColor", kTransparent);
        decided("InputPanel/CandidateCommentColor", "Value", fcitxColour(h.auxColour));
        plain("InputPanel/HighlightCandidateCommentColor", "Value", fcitxColour(h.auxColour));
    }

    // A plain menu in the panel's colours: the background's middle, framed in the colour just
    // inside its outer margins, with the candidates' colours.
    void writeMenu() {
        std::uint32_t panel = 0xFFFFFF, border = window_.candText.colour;
        if (background_) {
            const int w = background_->width(), h = background_->height();
            panel = overWhite(background_->pixel(w / 2, h / 2));
            border = overWhite(
                background_->pixel(std::min<int>(window_.header.outerMargins.left, w - 1), h / 2));
        }
        const std::string text = fcitxColour(window_.candText.colour);
        ThemeConf& conf = conf_;
        conf.set(kMenu, "NormalColor", text);
        conf.set(kMenu, "HighlightCandidateColor", fcitxColour(panel));
        conf.set("Menu/Background", "Color", fcitxColour(panel));
        conf.set("Menu/Background", "BorderColor", fcitxColour(border));
        conf.set("Menu/Background", "BorderWidth", 1);
        plainEdges("Menu/Background/Margin", {1, 1, 1, 1});
        conf.set("Menu/Highlight", "Color", fcitxColour(window_.header.focusColour));
        conf.set("Menu/Separator", "Color", fcitxColour(border));
        const std::uint32_t textRgb = rgbOf(window_.candText.colour);
        if (std::optional<Bitmap> check = checkMarkPicture(textRgb);
            check && addPicture("check.png", *check, ThemePart::Background)) {
            conf.set("Menu/CheckBox", "Image", "check.png");
        }
        if (std::optional<Bitmap> arrow = arrowPicture(textRgb);
            arrow && addPicture("arrow.png", *arrow, ThemePart::Background)) {
            conf.set("Menu/SubMenu", "Image", "arrow.png");
        }
        plainEdges("Menu/ContentMargin", {2, 2, 2, 2});
        plainEdges("Menu/TextMargin", {5, 5, 5, 5});
    }

    // False, with a notice, when it cannot be encoded: then nothing may name it.
    bool addPicture(const std::string& name, const Bitmap& picture, ThemePart part) {
        std::optional<std::vector<std::uint8_t>> png = encodePng(picture);
        if (!png) {
            notice(NoticeKind::Undrawable, part, "it cannot be encoded as PNG");
            return false;
        }
        theme_.pictures.push_back({name, std::move(*png)});
        return true;
    }

    // The picture a key names, made and added; false when it cannot be.
    bool addDecidedPicture(const DecidedKey& k, const std::string& name) {
        std::optional<Bitmap> picture = k.picture();
        if (!picture) {
            notice(NoticeKind::Undrawable, k.part, "the engine cannot draw it");
            return false;
        }
        return addPicture(name, *picture, k.part);
    }

    // The kept theme with the keys whose skin value changed since the import written from the
    // skin; every picture it still names comes from the kept theme.
    void mergeWithKept() {
        IniText text(kept_->conf);
        std::vector<std::string> written;
        for (const DecidedKey& k : decided_) {
            const std::string path = iniPath(k.section, k.key);
            auto recorded = kept_->fingerprints.find(path);
            if (recorded != kept_->fingerprints.end() && recorded->second == k.fingerprint) {
                continue;
            }
            if (!k.value) {
                text.remove(k.section, k.key);
                continue;
            }
            std::string value = *k.value;
            if (k.picture) {
                value = unusedName(value);
                if (!addDecidedPicture(k, value)) {
                    text.remove(k.section, k.key);
                    continue;
                }
                written.push_back(value);
            }
            text.set(k.section, k.key, value);
        }
        theme_.text = text.text();
        addKeptPictures(written);
    }

    // Settings the author gave a skin that never came from a theme: each of their keys over the
    // skin's own, and the pictures they name from the settings.
    void overlayKept() {
        IniText text(theme_.text);
        for (const auto& [path, value] : kept_->ini.values()) {
            const std::size_t slash = path.rfind('/');
            text.set(slash == std::string::npos ? "" : path.substr(0, slash),
                     slash == std::string::npos ? path : path.substr(slash + 1), value);
        }
        theme_.text = text.text();
        addKeptPictures({});
    }

    // Every picture the theme's text names that the settings keep, but those named in written.
    void addKeptPictures(const std::vector<std::string>& written) {
        std::optional<IniFile> ini = IniFile::parse(theme_.text, FcitxVersion::V5_1, nullptr);
        const ThemeConfig config = readThemeConfig(*ini, FcitxVersion::V5_1);
        for (const std::string& name : pictureNames(config)) {
            const bool made = std::any_of(theme_.pictures.begin(), theme_.pictures.end(),
                                          [&](const ThemeFile& f) { return f.name == name; });
            if (made || std::find(written.begin(), written.end(), name) != written.end()) {
                continue;
            }
            if (const std::vector<std::uint8_t>* bytes = kept_->picture(name)) {
                theme_.pictures.push_back({name, *bytes});
            }
        }
    }

    // A picture name no kept picture has, so that a key kept as it was keeps its picture.
    std::string unusedName(const std::string& name) const {
        const std::size_t dot = name.rfind('.');
        std::string candidate = name;
        for (int n = 2; kept_->picture(candidate) != nullptr; ++n) {
            candidate = name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
        }
        return candidate;
    }

    // The candidates' Chinese face under the name of the family that stands in for it, in
    // points at 96 dots per inch.
    void writeFont() {
        const TextElement& cand = window_.candText;
        const std::string face = utf16ToUtf8(fixedText(cand.cnFont));
        std::string family = face;
        for (const FaceAlias& alias : faceAliases()) {
            if (alias.face == face) {
                family = alias.families[0];
            }
        }
        const int pixels = std::clamp(cand.cnFontSize, 1, 999);
        theme_.font = fontDescription(family, cand.bold != 0, pixels);
        theme_.skinFace = face;
        theme_.skinFontPixels = pixels;
        notice(NoticeKind::Font);
        if (theme_.font.rounded()) {
            notice(NoticeKind::FontRounded, ThemePart::Background, theme_.font.exactPoints).number =
                theme_.font.points;
        }
    }

    void listWhatIsLeftOut() {
        notice(NoticeKind::StatusBar);
        const int toolbox = options_.vertical ? kToolboxComboV : kToolboxComboH;
        if (document_.toolboxOn[toolbox] != 0 && !document_.pictures[kToolboxPictureSlot].empty()) {
            notice(NoticeKind::Toolbox);
        }
        if (document_.splitLineOn[combo_] != 0) {
            notice(NoticeKind::SplitLine);
        }
        if ((window_.compText.colour & 0xFFFFFF) != (window_.candText.colour & 0xFFFFFF)) {
            notice(NoticeKind::PinyinColour, ThemePart::Background,
                   fcitxColour(window_.compText.colour));
        }
        const WindowHeader& h = window_.header;
        if ((h.cursorColour & 0xFFFFFF) != (window_.candText.colour & 0xFFFFFF)) {
            notice(NoticeKind::CursorColour, ThemePart::Background, fcitxColour(h.cursorColour));
        }
        if (h.offsetX != 0 || h.offsetY != 0) {
            ExportNotice& caret = notice(NoticeKind::CaretOffset);
            caret.width = h.offsetX;
            caret.height = h.offsetY;
        }
        if (pageButtonsWidth_ > 0 && pageButtonsStacked()) {
            notice(NoticeKind::StackedPageButtons);
        }
    }

    // Whether the skin puts one page button above the other: in different rows of the window,
    // or in one row without a pixel row in common.
    bool pageButtonsStacked() const {
        const ButtonElement& prev = window_.prevPageButton;
        const ButtonElement& next = window_.nextPageButton;
        const int row = prev.alignment / 3;
        if (row != next.alignment / 3) {
            return true;
        }
        // The bottom row measures y upward to the top edge, the others downward.
        auto top = [&](const ButtonElement& b) { return row == 2 ? -b.y : b.y; };
        return top(prev) + prev.height <= top(next) || top(next) + next.height <= top(prev);
    }

    const SkinDocument& document_;
    const ExportOptions& options_;
    // The kept theme: with the import's fingerprints it is the theme itself, the skin deciding
    // only its keys; without, settings the author gave the skin's own theme.
    bool mapped() const { return kept_ != nullptr && kept_->imported; }
    const KeptTheme* kept_;
    const ComboSection& window_;
    const int combo_;
    FcitxTheme theme_;
    ThemeConf conf_;  // the skin's keys, in the order they are decided
    std::vector<DecidedKey> decided_;
    bool writing_ = false;  // a theme is made, not only fingerprints
    std::optional<SkinPicture> background_;
    Edges padding_;  // the transparent pixels around the written background
    int pageButtonsWidth_ = 0;
};

}  // namespace

FcitxTheme exportFcitxTheme(const SkinDocument& document, const ExportOptions& options) {
    const std::optional<KeptTheme> kept = keptTheme(document.fcitxSettings);
    return ThemeBuilder(document, options, kept ? &*kept : nullptr).build();
}

std::map<std::string, std::string> themeFingerprints(const SkinDocument& document,
                                                     const KeptTheme& kept) {
    // The keys the skin decides for an imported theme, whether or not its fingerprints exist yet.
    KeptTheme imported = kept;
    imported.imported = true;
    return ThemeBuilder(document, {}, &imported).fingerprints();
}

PanelMargins panelMargins(const WindowHeader& header, const TextElement& composition,
                          const TextElement& candidates, int pageButtonsWidth, bool vertical) {
    // Fcitx 5 puts TextMargin around every text, so the margins between two items of the list
    // make the engine's gap between them; in a row also the pinyin string's bottom margin and
    // the candidates' top margin between the two lines.
    const int across = vertical ? 0 : kCandidateRowGap;
    const int down =
        vertical ? kCandidateColumnGap : composition.marginBottom + candidates.marginTop;
    PanelMargins m;
    m.text.left = std::min<int>(candidates.marginLeft, across / 2);
    m.text.right = std::min<int>(candidates.marginRight, across - across / 2);
    m.text.top = std::min<int>(composition.marginTop, down / 2);
    m.text.bottom = std::min<int>(candidates.marginBottom, down - m.text.top);
    const EdgeSpec& outer = header.outerMargins;
    m.content.left = std::max<int>(outer.left, candidates.marginLeft - m.text.left);
    m.content.top = std::max<int>(outer.top, composition.marginTop - m.text.top);
    m.content.right = std::max<int>(
        outer.right, std::max(0, candidates.marginRight - m.text.right - pageButtonsWidth));
    m.content.bottom = std::max<int>(outer.bottom, candidates.marginBottom - m.text.bottom);
    return m;
}

std::string fcitxColour(std::uint32_t colorref) {
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02xff", colorref & 0xFF, (colorref >> 8) & 0xFF,
                  (colorref >> 16) & 0xFF);
    return text;
}

std::string exportedThemeName(const SkinDocument& document, const ExportOptions& options) {
    return options.name ? *options.name : utf16ToUtf8(fixedText(document.header.name));
}

std::string fontLine(const FcitxTheme& theme) {
    return "Font=" + escapeValue(theme.font.text);
}

std::string darkThemeLine(const std::string& folderName) {
    return "DarkTheme=" + escapeValue(folderName);
}

}  // namespace tandel::fcitx
