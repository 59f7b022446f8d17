// The texts of Fcitx 5's input panel with Pango as its input window sets Pango up: a Cairo font
// map of its own at the font DPI, the panel's font description on the context, every text
// tagged with the input method's language (which picks the fonts of Chinese characters) and
// coloured by attributes, each line of a candidate's texts a layout of its own.
#pragma once

#include <pango/pango.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FcitxValues.h"
#include "PanelLayout.h"
#include "TextSystem.h"

namespace tandel::fcitx {

// A colour as Fcitx's Color holds it: 16 bits a channel.
struct TextColour {
    std::uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
};
TextColour textColour(Rgba colour);
// The colour at 60 % of its opacity: Fcitx 5.1's comment colour where the theme sets none.
TextColour dimmed(TextColour colour);

// How a text is made into layouts: a candidate's texts are split at line breaks into a layout
// each; the preedit line is one paragraph; the aux line is one layout as given.
enum class LineMode { Split, OneParagraph, AsGiven };

// One text: a layout per line.
struct PanelTextLayout {
    std::vector<LayoutPtr> lines;
    TextMeasure measure;
};

// The language of the locale the environment names (LC_ALL, LC_CTYPE, LANG), as Pango takes a
// program's default language from setlocale; "C" without one.
std::string localeLanguage();

class PanelText {
public:
    struct Setup {
        std::string font = "Sans 10";  // a Pango font description, as classicui.conf's Font=
        int dpi = 96;                  // the font DPI; 0 or less for the font map's own
        std::string contextLanguage;   // the locale's ("C", "zh_CN.UTF-8")
        std::string textLanguage;      // the input method's ("zh_CN" for pinyin); empty for none
        FcitxVersion version = FcitxVersion::V5_1;
    };

    PanelText();
    // Takes a setup: the font map's DPI and the context's font and language.
    void setUp(const Setup& setup);

    // The panel font's ascent + descent in whole pixels.
    int fontHeight() const;

    // text in colour, in the panel's font or, given a percent, in that font at percent of its
    // size (a font of the layout's own, as 5.1 gives labels and comments).
    PanelTextLayout layout(std::string_view text, TextColour colour, LineMode mode,
                           std::optional<int> percent = std::nullopt) const;

    // Draws each line, the first from at and each next lineHeight lower, as Fcitx's
    // renderLayout does: the baseline where the ascent of the layout's font puts it, and for
    // 5.1 the start rounded to a device pixel.
    void draw(cairo_t* cr, const PanelTextLayout& text, Point at, int lineHeight) const;

    // Where draw puts the text's ink, in the same coordinates; empty when it draws none.
    Rect inkBox(const PanelTextLayout& text, Point at, int lineHeight) const;

    // The x of the cursor at byte index of a one-line layout, in pixels.
    static double cursorX(const PanelTextLayout& text, int index);

private:
    // The top of a line whose first line of text starts at y: the baseline where the ascent of
    // the layout's font (the context's when it has none of its own) puts it.
    int lineTop(PangoLayout* line, int y) const;
    // The context's description at percent of its size, as 5.1 sizes labels and comments; null
    // when the description has no size, and 5.1 leaves the layout the context's.
    DescriptionPtr sizedDescription(int percent) const;
    // Ascent + descent of the layout's font (the context's when it has none of its own).
    int fontHeightOf(const PangoFontDescription* description) const;

    std::unique_ptr<PangoFontMap, FreeWith<&g_object_unref>> fontMap_;
    std::unique_ptr<PangoContext, FreeWith<&g_object_unref>> context_;
    double fontMapDpi_ = 96;
    Setup setup_;
};

}  // namespace tandel::fcitx
