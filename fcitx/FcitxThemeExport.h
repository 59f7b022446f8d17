// A skin's combined candidate window as a Fcitx 5 classic UI theme (theme.conf and its PNG
// pictures), with a notice for each part of the skin the theme cannot hold. The keys are those
// of Fcitx 5's theme schema (src/ui/classic/theme.h) as Debian 12's Fcitx 5.0.21 reads them, and
// a few of newer versions, which older ones ignore.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FontDescription.h"
#include "SkinFile.h"
#include "ThemeConfig.h"

namespace tandel {
class SkinDocument;
}

namespace tandel::fcitx {

struct ExportOptions {
    bool vertical = false;            // the vertical window instead of the horizontal one
    std::optional<std::string> name;  // the theme's name (UTF-8); the skin's name by default
};

// Fcitx 5.1's PageButtonAlignment names for the rows of the skin's alignments.
inline constexpr std::array<const char*, 3> kButtonRows = {"Top", "Center", "Bottom"};
// The engine's growth of the focused item under its picture, at 96 DPI.
inline constexpr int kFocusPictureGrowth = 3;

// The theme's pictures.
enum class ThemePart { Background, PrevPage, NextPage, Overlay, Highlight };

enum class NoticeKind {
    StatusBar,           // the skin has a status bar; a theme has none
    CustomPicture,       // custom picture `number` (1..5) is left out: a theme has one overlay
    Toolbox,             // the toolbox picture is left out
    SplitLine,           // the split line is left out
    PinyinColour,        // the pinyin string's colour `detail` differs from the candidates': Fcitx
                         // shows it only where the input engine marks the pinyin (HighlightColor)
    Font,                // the font is not part of a theme: classicui.conf's Font= is
    FontRounded,         // the font's `detail` points are written as `number` whole points
    PinyinGap,           // the gap of `width` pixels between pinyin and candidates is `height`
    StackedPageButtons,  // the page buttons lie one above the other; Fcitx puts them in a row
    CursorColour,        // the cursor's colour `detail`; Fcitx draws it in the candidates' colour
    CaretOffset,         // the window's offset (`width`, `height`) from the caret
    Tiled,               // the tiled background is written tiled to width x height
    Animated,            // `part` is animated: its first frame is written
    Undrawable,          // `part` cannot be drawn (`detail` says why) and is left out
};

struct ExportNotice {
    NoticeKind kind;
    ThemePart part = ThemePart::Background;
    int number = 0;
    int width = 0;
    int height = 0;
    std::string detail;
};

struct ThemeFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct FcitxTheme {
    // theme.conf as written: the skin's keys in Fcitx's order, or a kept theme with the keys the
    // author changed in the skin.
    std::string text;
    std::vector<ThemeFile> pictures;
    std::vector<ExportNotice> notices;
    // The font as classicui.conf's Font= takes it.
    FontDescription font;
    // The skin's font as the skin names it (UTF-8) and its character height in pixels.
    std::string skinFace;
    int skinFontPixels = 0;
};

// The theme of the document's horizontal (or vertical) combined window. A skin that keeps a
// Fcitx 5 theme in its settings gives that theme back, with only the keys whose skin values the
// author changed written from the skin.
FcitxTheme exportFcitxTheme(const SkinDocument& document, const ExportOptions& options);

struct KeptTheme;
// For each theme key the skin decides, what it depends on in the document, as a text: the key's
// value, or for a picture its bytes and place. The import keeps them to tell what changed.
std::map<std::string, std::string> themeFingerprints(const SkinDocument& document,
                                                     const KeptTheme& kept);

// Where Fcitx 5 puts the text: ContentMargin around everything and TextMargin around each text,
// so that the pinyin string and the candidates start where the skin's text boxes put them, the
// list's items keep the engine's gap, and the window keeps the skin's space below and, beside
// the page buttons Fcitx 5 adds on the right, after the candidates. No content goes into the
// window's outer margins.
struct PanelMargins {
    Edges content;
    Edges text;
};
PanelMargins panelMargins(const WindowHeader& header, const TextElement& composition,
                          const TextElement& candidates, int pageButtonsWidth, bool vertical);

// A COLORREF-style colour (red in the low byte) as Fcitx 5's #rrggbbaa, opaque: the engine draws
// text without the alpha byte.
std::string fcitxColour(std::uint32_t colorref);

// The theme's name: the options', else the skin's.
std::string exportedThemeName(const SkinDocument& document, const ExportOptions& options);

// The line that sets the theme's font in classicui.conf.
std::string fontLine(const FcitxTheme& theme);

// The lines of Fcitx 5's own settings that the theme needs to look as the skin does: the pinyin
// string in the window, not in the application (~/.config/fcitx5/config).
inline constexpr const char* kPreeditLine = "PreeditEnabledByDefault=False";
// classicui.conf's line that keeps the theme when the desktop is in dark mode.
std::string darkThemeLine(const std::string& folderName);

}  // namespace tandel::fcitx
