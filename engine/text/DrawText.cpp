#include "DrawText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "RowCompositing.h"
#include "TextFormat.h"
#include "TextSystem.h"

namespace tandel {
namespace {

// Cairo's RGB24 pixels are 32-bit 0x00RRGGBB words: the canvas's B, G, R, A byte order only on
// little-endian machines.
static_assert(std::endian::native == std::endian::little);

SurfacePtr createSurface(cairo_format_t format, int width, int height) {
    SurfacePtr surface(cairo_image_surface_create(format, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return surface;
}

// The top-left of the text's line cell, placed in rect as GDI's DrawTextW places it.
Point placeLine(const Rect& rect, int width, int lineHeight, unsigned format) {
    Point at{rect.left, rect.top};
    if (format & kDtCenter) {
        at.x = (rect.left + rect.right - width) / 2;
    } else if (format & kDtRight) {
        at.x = rect.right - width;
    }
    if (format & kDtSingleLine) {
        if (format & kDtVCenter) {
            at.y = (rect.top + rect.bottom - lineHeight) / 2;
        } else if (format & kDtBottom) {
            at.y = rect.bottom - lineHeight;
        }
    }
    return at;
}

// A text placed in its rect, on a surface that shows the canvas from origin on.
struct PlacedText {
    const TextLayout* laidOut;
    double x, y;  // where the layout's top-left goes
};

PlacedText placeText(std::u16string_view text, const Rect& rect, const Font& font, unsigned format,
                     Point origin, Antialias antialias) {
    const TextLayout& laidOut = layoutFor(font, text, (format & kDtNoPrefix) == 0, antialias);
    const Point line = placeLine(rect, laidOut.width, font.lineHeight(), format);
    // The baseline goes at the font's own ascent, as GDI puts it, even where a fallback font
    // with a taller ascent makes the layout's line taller.
    return {&laidOut, double(line.x - origin.x),
            line.y + font.ascent() - laidOut.baseline - origin.y};
}

// Draws a placed text with cr's source.
void showText(cairo_t* cr, const PlacedText& placed) {
    cairo_move_to(cr, placed.x, placed.y);
    pango_cairo_show_layout(cr, placed.laidOut->layout.get());
}

}  // namespace

int DrawTextAlpha(Canvas& canvas, std::u16string_view text, std::uint32_t colour, const Rect& rect,
                  const Font& font, unsigned format) {
    if (text.empty() || rect.isEmpty() || !canvas.isAlphaCanvas()) {
        return 0;
    }
    if (rect.intersected(canvas.clipBox()).isEmpty()) {
        return 1;
    }
    const int width = rect.width();
    const int height = rect.height();
    if (!withinImageLimits(width, height)) {
        return 0;
    }
    // Only the glyphs' pixels inside the visible part are composited.
    const PlacedText placed =
        placeText(text, rect, font, format, {rect.left, rect.top}, Antialias::Grey);
    const TextCoverage& coverage = layoutCoverage(*placed.laidOut);
    // Where the coverage lies on the canvas: its box from the pixel the layout's top-left
    // rounds down to.
    const Rect covered = coverage.box.offset(rect.left + int(std::floor(placed.x)),
                                             rect.top + int(std::floor(placed.y)));
    const Rect area = rect.intersected(canvas.clipBox()).intersected(covered);
    if (area.isEmpty()) {
        return 1;
    }
    // The coverage, in the colour, composited as a picture of the rect's size would be.
    const std::uint32_t bgr = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    const std::size_t coverageWidth = std::size_t(coverage.box.width());
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* row =
            coverage.alpha.data() + std::size_t(y - covered.top) * coverageWidth;
        blendCoverageRow(canvas.pixels().pixel(area.left, y), row + (area.left - covered.left), bgr,
                         area.width());
    }
    return 1;
}

int DrawTextOpaque(Canvas& canvas, std::u16string_view text, std::uint32_t colour, const Rect& rect,
                   const Font& font, unsigned format) {
    if (text.empty() || rect.isEmpty() || canvas.pixels().isEmpty()) {
        return 0;
    }
    const Rect area = rect.intersected(canvas.clipBox());
    if (area.isEmpty()) {
        return 1;
    }
    SurfacePtr surface = createSurface(CAIRO_FORMAT_RGB24, area.width(), area.height());
    if (!surface) {
        return 0;
    }
    std::uint8_t* drawn = cairo_image_surface_get_data(surface.get());
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface.get()));
    const std::size_t rowBytes = 4 * std::size_t(area.width());
    for (int y = 0; y < area.height(); ++y) {
        std::memcpy(drawn + std::size_t(y) * stride, canvas.pixels().pixel(area.left, area.top + y),
                    rowBytes);
    }
    cairo_surface_mark_dirty(surface.get());
    {
        CairoPtr cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                             ((colour >> 16) & 0xFF) / 255.0);
        showText(cr.get(),
                 placeText(text, rect, font, format, {area.left, area.top}, Antialias::None));
    }
    cairo_surface_flush(surface.get());

    for (int y = 0; y < area.height(); ++y) {
        const std::uint8_t* from = drawn + std::size_t(y) * stride;
        std::uint8_t* to = canvas.pixels().pixel(area.left, area.top + y);
        for (int x = 0; x < area.width(); ++x, from += 4, to += 4) {
            if (std::memcmp(from, to, 3) != 0) {
                std::memcpy(to, from, 3);
                to[3] = 255;
            }
        }
    }
    return 1;
}

}  // namespace tandel
