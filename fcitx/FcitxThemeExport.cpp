#include "FcitxThemeExport.h"

#include <algorithm>
#include <array>
#include <cstdio>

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

// The custom picture a theme shows over its background.
struct OverlayPicture {
    const ImageElement* place;
    Bitmap picture;
    // How far it hangs out of the window on the sides its alignment measures from; the engine
    // grows the window by that, Fcitx clips the overlay to the panel.
    Edges overhang;
};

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
        std::optional<OverlayPicture> overlay = drawOverlay();
        std::optional<SkinPicture> background = writeBackground(overlay);
        const int buttonsWidth = writePageButtons();
        if (overlay) {
            writeOverlay(*overlay);
        }
        writeHighlight();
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
        conf.set("Metadata", "Description",
                 withUnixLineBreaks(utf16ToUtf8(fixedText(h.description))));
    }

    // The background with the skin's stretch bands, padded by the overlay's overhang so that the
    // overlay shows whole. Nothing is padded when there is no background to pad.
    std::optional<SkinPicture> writeBackground(const std::optional<OverlayPicture>& overlay) {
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
        const Size target = options_.vertical ? kTiledVertical : kTiledHorizontal;
        std::optional<Bitmap> panel;
        if (s.mode == 0) {
            panel = picture->drawn(w, h);
        } else {
            const int width = tiledLength(w, bands.left + bands.right, target.cx);
            const int height = tiledLength(h, bands.top + bands.bottom, target.cy);
            panel = picture->tiled(bands, width, height);
            ExportNotice& tiled = notice(NoticeKind::Tiled);
            tiled.width = width;
            tiled.height = height;
        }
        const Edges pad = overlay ? overlay->overhang : Edges{};
        if (panel) {
            panel = withMiddleBetweenBands(*panel, bands, target);
        }
        if (panel) {
            panel = padded(*panel, pad);
        }
        if (!panel) {
            notice(NoticeKind::Undrawable, ThemePart::Background, "the engine cannot draw it");
            return std::nullopt;
        }
        if (!addPicture("panel.png", *panel, ThemePart::Background)) {
            return std::nullopt;
        }
        padding_ = pad;
        theme_.conf.set(kBackground, "Image", "panel.png");
        setEdges(theme_.conf, std::string(kBackground) + "/Margin",
                 {bands.left + pad.left, bands.top + pad.top, bands.right + pad.right,
                  bands.bottom + pad.bottom});
        if (pad != Edges{}) {
            // On X11 Fcitx puts the panel less this margin at the caret.
            setEdges(theme_.conf, "InputPanel/ShadowMargin", pad);
        }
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
        pageButtonsWritten_ = true;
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

    // The first shown custom picture drawn at its place's size; the others are listed.
    std::optional<OverlayPicture> drawOverlay() {
        const std::vector<int> shown = shownCustomPictures();
        for (std::size_t i = 1; i < shown.size(); ++i) {
            notice(NoticeKind::CustomPicture, ThemePart::Overlay).number = shown[i] + 1;
        }
        if (shown.empty()) {
            return std::nullopt;
        }
        const ImageElement& e = window_.customPictures[shown[0]];
        std::optional<SkinPicture> picture =
            decode(kFirstCustomSlot[combo_] + shown[0], ThemePart::Overlay);
        if (!picture) {
            return std::nullopt;
        }
        std::optional<Bitmap> drawn = picture->drawn(e.width, e.height);
        if (!drawn) {
            notice(NoticeKind::Undrawable, ThemePart::Overlay, "the engine cannot draw it");
            return std::nullopt;
        }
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
        return OverlayPicture{&e, std::move(*drawn), overhang};
    }

    void writeOverlay(const OverlayPicture& overlay) {
        if (!addPicture("overlay.png", overlay.picture, ThemePart::Overlay)) {
            return;
        }
        // Fcitx 5 measures from the padded panel's edge to the picture's near side, so right
        // and centred placements shift by the picture's size.
        auto offset = [](int value, int placement, int size, int nearPad, int farPad) {
            return placement == 0   ? value + nearPad
                   : placement == 1 ? value + size / 2 + (nearPad - farPad) / 2
                                    : value - size + farPad;
        };
        const ImageElement& e = *overlay.place;
        const Edges& pad = padding_;
        theme_.conf.set(kBackground, "Overlay", "overlay.png");
        theme_.conf.set(kBackground, "Gravity", kGravityNames[std::size_t(e.alignment)]);
        theme_.conf.set(kBackground, "OverlayOffsetX",
                        offset(e.x, e.alignment % 3, e.width, pad.left, pad.right));
        theme_.conf.set(kBackground, "OverlayOffsetY",
                        offset(e.y, e.alignment / 3, e.height, pad.top, pad.bottom));
    }

    // The focused-candidate picture as Fcitx's highlight, grown around the candidate as the
    // engine grows it; without one the skin marks the focused candidate by colour alone.
    void writeHighlight() {
        ThemeConf& conf = theme_.conf;
        conf.set("InputPanel/Highlight", "Color", kTransparent);
        if (!document_.hasFocusPicture()) {
            return;
        }
        std::optional<SkinPicture> picture = decode(kFocusPictureSlot, ThemePart::Highlight);
        if (!picture) {
            return;
        }
        std::optional<Bitmap> drawn = picture->drawn(picture->width(), picture->height());
        if (!drawn) {
            notice(NoticeKind::Undrawable, ThemePart::Highlight, "the engine cannot draw it");
            return;
        }
        if (!addPicture("highlight.png", *drawn, ThemePart::Highlight)) {
            return;
        }
        conf.set("InputPanel/Highlight", "Image", "highlight.png");
        const int g = kFocusPictureGrowth;
        setEdges(conf, "InputPanel/Highlight/Margin", {g, g, g, g});
        // The engine marks the candidate, not the row of a vertical list.
        conf.set(kPanel, "FullWidthHighlight", "False");
    }

    void writeTextPlacement(int buttonsWidth) {
        const PanelMargins m = panelMargins(window_.header, window_.compText, window_.candText,
                                            buttonsWidth, options_.vertical);
        const Edges& pad = padding_;
        setEdges(theme_.conf, "InputPanel/ContentMargin",
                 {m.content.left + pad.left, m.content.top + pad.top, m.content.right + pad.right,
                  m.content.bottom + pad.bottom});
        setEdges(theme_.conf, "InputPanel/TextMargin", m.text);
        const int skinGap = window_.compText.marginBottom + window_.candText.marginTop;
        const int fcitxGap = m.text.bottom + m.text.top;
        if (skinGap != fcitxGap) {
            ExportNotice& gap = notice(NoticeKind::PinyinGap);
            gap.width = skinGap;
            gap.height = fcitxGap;
        }
    }

    // HighlightColor colours the preedit the input engine marks (Rime marks the whole pinyin),
    // so it takes the pinyin's colour. The comment colour serves focused candidates too.
    void writeColours() {
        ThemeConf& conf = theme_.conf;
        const WindowHeader& h = window_.header;
        conf.set(kPanel, "NormalColor", fcitxColour(window_.candText.colour));
        conf.set(kPanel, "HighlightCandidateColor", fcitxColour(h.focusColour));
        conf.set(kPanel, "HighlightColor", fcitxColour(window_.compText.colour));
        conf.set(kPanel, "HighlightBackgroundColor", kTransparent);
        conf.set(kPanel, "CandidateCommentColor", fcitxColour(h.auxColour));
        conf.set(kPanel, "HighlightCandidateCommentColor", fcitxColour(h.auxColour));
        const ButtonElement& prev = window_.prevPageButton;
        if (prev.alignment >= kTopLeft && prev.alignment <= kBottomRight) {
            conf.set(kPanel, "PageButtonAlignment", kButtonRows[std::size_t(prev.alignment / 3)]);
        }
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
        const std::uint32_t textRgb = rgbOf(window_.candText.colour);
        std::optional<Bitmap> check = checkMarkPicture(textRgb);
        if (check && addPicture("check.png", *check, ThemePart::Background)) {
            conf.set("Menu/CheckBox", "Image", "check.png");
        }
        std::optional<Bitmap> arrow = arrowPicture(textRgb);
        if (arrow && addPicture("arrow.png", *arrow, ThemePart::Background)) {
            conf.set("Menu/SubMenu", "Image", "arrow.png");
        }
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
        if (pageButtonsWritten_ && pageButtonsStacked()) {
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
    const ComboSection& window_;
    const int combo_;
    FcitxTheme theme_;
    Edges padding_;  // the transparent pixels around the written background
    bool pageButtonsWritten_ = false;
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
    return "Font=" + escapeValue(theme.font.text);
}

std::string darkThemeLine(const std::string& folderName) {
    return "DarkTheme=" + escapeValue(folderName);
}

}  // namespace tandel::fcitx
