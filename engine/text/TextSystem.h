// Shared by the text sources: the Pango context with the program's font configuration, the
// resolved font data behind Font, layouts of texts, and owners for the C libraries' objects.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Font.h"

namespace tandel {

template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};
using LayoutPtr = std::unique_ptr<PangoLayout, FreeWith<&g_object_unref>>;
using PangoFontPtr = std::unique_ptr<PangoFont, FreeWith<&g_object_unref>>;
using DescriptionPtr =
    std::unique_ptr<PangoFontDescription, FreeWith<&pango_font_description_free>>;
using PatternPtr = std::unique_ptr<FcPattern, FreeWith<&FcPatternDestroy>>;
using FontSetPtr = std::unique_ptr<FcFontSet, FreeWith<&FcFontSetDestroy>>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, FreeWith<&cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, FreeWith<&cairo_destroy>>;

struct FontData {
    LogicalFont logical;
    DescriptionPtr description;
    int emHeight = 0;
    int ascent = 0;
    int descent = 0;
};

// How the edges of glyphs are drawn: shaded by their coverage, or each pixel either inked or not
// (the system look of the built-in skin).
enum class Antialias { Grey, None };

// The context layouts with the given edges are made in; built on first use.
PangoContext* textContext(Antialias antialias = Antialias::Grey);

// The configuration the font map uses; null when the program's rules could not be loaded and
// Pango's default font map stands in (fontconfig then uses its default configuration).
FcConfig* textFontConfig();

// The installed fonts matching pattern, with the given properties.
FontSetPtr listFonts(FcConfig* config, const FcPattern* pattern,
                     std::initializer_list<const char*> properties);

// The shared data of the fonts made from logical, resolved on first use.
std::shared_ptr<const FontData> fontData(const LogicalFont& logical);

// The family name of a loaded font.
std::u16string familyOf(PangoFont* font);

// The glyphs of a layout drawn with grey edges, as coverage: one alpha byte per pixel of box. The
// box is in whole pixels from the layout's top-left rounded down to a whole pixel, where the
// engine's placement puts the baseline, and with it every glyph, on a whole pixel row.
struct TextCoverage {
    Rect box;
    std::vector<std::uint8_t> alpha;  // box.width() bytes per row
};

// A single-line layout with the measures the engine places it by, taken once.
struct TextLayout {
    LayoutPtr layout;
    int width = 0;         // the logical width in whole pixels
    double baseline = 0;   // from the layout's top, in pixels
    PangoRectangle ink{};  // the glyphs' ink, in pixels from the layout's origin
    // Drawn the first time the layout is drawn with grey edges (layoutCoverage).
    mutable std::optional<TextCoverage> coverage;
};

// A single-line layout of text in font. With prefixes, '&' marks are taken out and underline
// the character after them ("&&" stands for one '&'). Layouts are kept and handed out again
// for the same font and text, since the engine measures and draws the same texts over and
// over; the layout stays valid until the next call, which may drop it.
const TextLayout& layoutFor(const Font& font, std::u16string_view text, bool prefixes,
                            Antialias antialias = Antialias::Grey);

// The coverage of a layout with grey edges, drawn on first use. The same text in the same font
// covers the same pixels wherever it is drawn, so it is drawn once rather than on every draw.
const TextCoverage& layoutCoverage(const TextLayout& laidOut);

}  // namespace tandel
