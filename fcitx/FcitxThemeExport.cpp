#include "FcitxThemeExport.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "BuiltInPictures.h"
#include "CandidateControls.h"
#include "Codecs.h"
#include "FaceAliases.h"
#include "SkinDocument.h"
#include "SkinPicture.h"
#include "TextCodec.h"

namespace tandel::fcitx {
namespace {

constexpr const char* kPanel = "InputPanel";
constexpr const char* kBackground = "InputPanel/Background";
constexpr const char* kMenu = "Menu";
constexpr const char* kTransparent = "#00000000";

// Fcitx 5's Gravity names, in the order of the skin's alignments 0..8.
constexpr std::array<const char*, 9> kGravities = {"Top Left",    "Top Center",    "Top Right",
                                                   "Center Left", "Center",        "Center Right",
                                                   "Bottom Left", "Bottom Center", "Bottom Right"};

// The size a tiled background is tiled to: about a window with a page of candidates.
constexpr Size kTiledHorizontal{480, 80};
constexpr Size kTiledVertical{200, 320};

// The picture slots of the first custom picture of each combined window.
constexpr int kFirstCustomSlot[2] = {26, 31};
constexpr int kToolboxPictureSlot = 25;

void setEdges(ThemeConf& conf, const std::string& section, const Edges& e) {
    conf.set(section, "Left", e.left);
    conf.set(section, "Right", e.right);
    conf.set(section, "Top", e.top);
    conf.set(section, "Bottom", e.bottom);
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

// A number of points as Pango reads it, without trailing zeros.
std::string points(int pixels) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", pixels * 0.75);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

// Fills the theme from one combined window of the document.
class ThemeBuilder {
public:
    ThemeBuilder(const SkinDocument& document, const ExportOptions& options)
        : document_(document),
          options_(options),
          window_(options.vertical ? document.comboV : document.comboH),
          combo_(options.vertical ? kComboV : kComboH) {}

    FcitxTheme build() {
        metadata();
        writeColours();
        std::optional<SkinPicture> background = writeBackground();
        const int buttonsWidth = writePageButtons();
        writeOverlay();
        writeTextPlacement(buttonsWidth);
        writeMenu(background);
        writeFont();
        listWhatIsLeftOut();
        return std::move(theme_);
    }

private:
    ExportNotice& notice(NoticeKind kind, ThemePart part = ThemePart::Background,
                         std::string detail = {}) {
        ExportNotice& n = theme_.notices.emplace_back();
        n.kind = kind;
        n.part = part;
        n.detail = std::move(detail);
        return n;
    }

    // False, with a notice, when it cannot be encoded: then nothing may name it.
    bool addPicture(const char* name, const Bitmap& picture, ThemePart part) {
        std::optional<std::vector<std::uint8_t>> png = encodePng(picture);
        if (!png) {
            notice(NoticeKind::Undrawable, part, "it cannot be encoded as PNG");
            return false;
        }
        theme_.pictures.push_back({name, std::move(*png)});
        return true;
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

    void metadata() {
        const SkinFileHeader& h = document_.header;
        ThemeConf& conf = theme_.conf;
        conf.set("Metadata", "Name",
                 options_.name ? *options_.name : utf16ToUtf8(fixedText(h.name)));
        conf.set("Metadata", "Version", 1);
        conf.set("Metadata", "Author", utf16ToUtf8(fixedText(h.author)));
        conf.set("Metadata", "Description", utf16ToUtf8(fixedText(h.description)));
    }

    std::optional<SkinPicture> writeBackground() {
        std::optional<SkinPicture> picture =
            decode(window_.header.backgroundPicture, ThemePart::Background);
        if (!picture) {
            return picture;
        }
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
        std::optional<Bitmap> panel;
        if (s.mode == 0) {
            panel = picture->drawn(w, h);
        } else {
            const Size target = options_.vertical ? kTiledVertical : kTiledHorizontal;
            const int width = tiledLength(w, bands.left + bands.right, target.cx);
            const int height = tiledLength(h, bands.top + bands.bottom, target.cy);
            panel = picture->tiled(bands, width, height);
            ExportNotice& tiled = notice(NoticeKind::Tiled);
            tiled.width = width;
            tiled.height = height;
        }
        if (!panel) {
            notice(NoticeKind::Undrawable, ThemePart::Background, "the engine cannot draw it");
            return std::nullopt;
        }
        if (!addPicture("panel.png", *panel, ThemePart::Background)) {
            return std::nullopt;
        }
        theme_.conf.set(kBackground, "Image", "panel.png");
        setEdges(theme_.conf, std::string(kBackground) + "/Margin",
                 {bands.left, bands.top, bands.right, bands.bottom});
        return picture;
    }

    // Whole tiles of the middle, as many as reach the target length.
    static int tiledLength(int length, int bandsLength, int target) {
        const int middle = length - bandsLength;
        if (middle <= 0 || length >= target) {
            return length;
        }
        return bandsLength + (target - bandsLength + middle - 1) / middle * middle;
    }

    // Writes both page buttons, or neither (Fcitx 5 shows them only as a pair); returns their
    // width together.
    int writePageButtons() {
        std::optional<Bitmap> prev = pageButton(window_.prevPageButton, ThemePart::PrevPage);
        std::optional<Bitmap> next = pageButton(window_.nextPageButton, ThemePart::NextPage);
        if (!prev || !next || !addPicture("prev.png", *prev, ThemePart::PrevPage) ||
            !addPicture("next.png", *next, ThemePart::NextPage)) {
            return 0;
        }
        theme_.conf.set("InputPanel/PrevPage", "Image", "prev.png");
        theme_.conf.set("InputPanel/NextPage", "Image", "next.png");
        return prev->width() + next->width();
    }

    // The normal state: the strip's first frame at the button's size.
    std::optional<Bitmap> pageButton(const ButtonElement& button, ThemePart part) {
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
        if (!strip) {
            return std::nullopt;
        }
        std::optional<Bitmap> frame = strip->firstFrame(button.width, button.width, button.height);
        if (!frame) {
            notice(NoticeKind::Undrawable, part,
                   "the picture is not a strip of frames as wide as the button");
        }
        return frame;
    }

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

    void writeOverlay() {
        const std::vector<int> shown = shownCustomPictures();
        for (std::size_t i = 1; i < shown.size(); ++i) {
            notice(NoticeKind::CustomPicture, ThemePart::Overlay).number = shown[i] + 1;
        }
        if (shown.empty()) {
            return;
        }
        const ImageElement& e = window_.customPictures[shown[0]];
        std::optional<SkinPicture> picture =
            decode(kFirstCustomSlot[combo_] + shown[0], ThemePart::Overlay);
        if (!picture) {
            return;
        }
        std::optional<Bitmap> overlay = picture->drawn(e.width, e.height);
        if (!overlay) {
            notice(NoticeKind::Undrawable, ThemePart::Overlay, "the engine cannot draw it");
            return;
        }
        if (!addPicture("overlay.png", *overlay, ThemePart::Overlay)) {
            return;
        }
        // The engine measures x from the reference point to the picture's left edge, inward
        // from a right one; Fcitx 5 measures to the picture's near side, so right and centred
        // placements shift by the picture's size.
        auto offset = [](int value, int column, int size) {
            return column == 0 ? value : column == 1 ? value + size / 2 : value - size;
        };
        theme_.conf.set(kBackground, "Overlay", "overlay.png");
        theme_.conf.set(kBackground, "Gravity", kGravities[std::size_t(e.alignment)]);
        theme_.conf.set(kBackground, "OverlayOffsetX", offset(e.x, e.alignment % 3, e.width));
        theme_.conf.set(kBackground, "OverlayOffsetY", offset(e.y, e.alignment / 3, e.height));
    }

    void writeTextPlacement(int buttonsWidth) {
        const PanelMargins m = panelMargins(window_.header, window_.compText, window_.candText,
                                            buttonsWidth, options_.vertical);
        setEdges(theme_.conf, "InputPanel/ContentMargin", m.content);
        setEdges(theme_.conf, "InputPanel/TextMargin", m.text);
    }

    // The skin marks the focused candidate by its colour alone, on no background of its own.
    void writeColours() {
        ThemeConf& conf = theme_.conf;
        const std::string focus = fcitxColour(window_.header.focusColour);
        conf.set(kPanel, "NormalColor", fcitxColour(window_.candText.colour));
        conf.set(kPanel, "HighlightCandidateColor", focus);
        conf.set(kPanel, "HighlightColor", focus);
        conf.set(kPanel, "HighlightBackgroundColor", kTransparent);
        conf.set("InputPanel/Highlight", "Color", kTransparent);
    }

    // A plain menu in the panel's colours: the background's middle, framed in the colour just
    // inside its outer margins, with the candidates' colours.
    void writeMenu(const std::optional<SkinPicture>& background) {
        std::uint32_t panel = 0xFFFFFF, border = window_.candText.colour;
        if (background) {
            const int w = background->width(), h = background->height();
            panel = overWhite(background->pixel(w / 2, h / 2));
            border = overWhite(
                background->pixel(std::min<int>(window_.header.outerMargins.left, w - 1), h / 2));
        }
        const std::string text = fcitxColour(window_.candText.colour);
        ThemeConf& conf = theme_.conf;
        conf.set(kMenu, "NormalColor", text);
        conf.set(kMenu, "HighlightCandidateColor", fcitxColour(panel));
        conf.set("Menu/Background", "Color", fcitxColour(panel));
        conf.set("Menu/Background", "BorderColor", fcitxColour(border));
        conf.set("Menu/Background", "BorderWidth", 1);
        setEdges(conf, "Menu/Background/Margin", {1, 1, 1, 1});
        conf.set("Menu/Highlight", "Color", fcitxColour(window_.header.focusColour));
        conf.set("Menu/Separator", "Color", fcitxColour(border));
        conf.set("Menu/CheckBox", "Color", text);
        conf.set("Menu/SubMenu", "Color", fcitxColour(border));
        setEdges(conf, "Menu/ContentMargin", {2, 2, 2, 2});
        setEdges(conf, "Menu/TextMargin", {5, 5, 5, 5});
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
        // A comma ends Pango's family list, so that no word of the family reads as a style.
        std::replace(family.begin(), family.end(), ',', ' ');
        const int pixels = std::clamp(cand.cnFontSize, 1, 999);
        theme_.font = family + ", " + (cand.bold != 0 ? "Bold " : "") + points(pixels);
        theme_.skinFace = face;
        theme_.skinFontPixels = pixels;
        notice(NoticeKind::Font);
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
    }

    const SkinDocument& document_;
    const ExportOptions& options_;
    const ComboSection& window_;
    const int combo_;
    FcitxTheme theme_;
};

}  // namespace

FcitxTheme exportFcitxTheme(const SkinDocument& document, const ExportOptions& options) {
    return ThemeBuilder(document, options).build();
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

std::string fontLine(const FcitxTheme& theme) {
    return "Font=" + escapeValue(theme.font);
}

}  // namespace tandel::fcitx
