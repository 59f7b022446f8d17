#include "BackgroundPainting.h"

#include <algorithm>
#include <array>

namespace tandel::fcitx {
namespace {

// A column or row of the nine-grid: where it lies in the picture and in the painted area.
struct Band {
    int from, length;   // in the picture
    int to, stretched;  // in the painted area
};

// One cell, the picture's part scaled from its origin to fill the cell's place. A cell with a band
// of no painted length is left out: a margin of 0, or a middle the margins leave no room for.
void paintCell(cairo_t* cr, cairo_surface_t* picture, const Band& column, const Band& row,
               bool nearest, double alpha) {
    if (column.stretched <= 0 || row.stretched <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, column.to, row.to);
    cairo_scale(cr, double(column.stretched) / column.length, double(row.stretched) / row.length);
    cairo_set_source_surface(cr, picture, -column.from, -row.from);
    if (nearest) {
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    }
    cairo_rectangle(cr, 0, 0, column.length, row.length);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void paintNineGrid(cairo_t* cr, cairo_surface_t* picture, const Edges& m, Size size, double alpha) {
    const Size pictureSize = surfaceSize(picture);
    // The picture's middle is at least a pixel, even where its margins leave none.
    const int middleWidth = std::max(1, pictureSize.cx - m.left - m.right);
    const int middleHeight = std::max(1, pictureSize.cy - m.top - m.bottom);
    const std::array<Band, 3> columns = {{
        {0, m.left, 0, m.left},
        {m.left, middleWidth, m.left, size.cx - m.left - m.right},
        {m.left + middleWidth, m.right, size.cx - m.right, m.right},
    }};
    const std::array<Band, 3> rows = {{
        {0, m.top, 0, m.top},
        {m.top, middleHeight, m.top, size.cy - m.top - m.bottom},
        {m.top + middleHeight, m.bottom, size.cy - m.bottom, m.bottom},
    }};
    // Fcitx's order (column, row): the corners, the top and bottom edges, the sides, the middle;
    // it matters where cells overlap, in a window smaller than the margins.
    constexpr std::array<std::pair<int, int>, 9> kOrder = {
        {{0, 2}, {2, 2}, {0, 0}, {2, 0}, {1, 0}, {1, 2}, {0, 1}, {2, 1}, {1, 1}}};
    for (const auto& [column, row] : kOrder) {
        // Fcitx stretches the middle with the nearest pixel, the edges smoothly.
        paintCell(cr, picture, columns[column], rows[row], column == 1 && row == 1, alpha);
    }
}

void paintOverlay(cairo_t* cr, cairo_surface_t* overlay, const BackgroundConfig& config, Size size,
                  double alpha) {
    const Edges& clipMargin = config.overlayClipMargin;
    const Rect clip = {clipMargin.left, clipMargin.top, size.cx - clipMargin.right,
                       size.cy - clipMargin.bottom};
    if (clip.isEmpty()) {
        return;
    }
    const Size overlaySize = surfaceSize(overlay);
    const Point at = overlayPosition(config, size, overlaySize);
    const Rect placed = {at.x, at.y, at.x + overlaySize.cx, at.y + overlaySize.cy};
    const Rect shown = placed.intersected(clip);
    if (shown.isEmpty() || (config.hideOverlayIfOversize && shown != placed)) {
        return;
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, shown.left, shown.top);
    cairo_set_source_surface(cr, overlay, at.x - shown.left, at.y - shown.top);
    cairo_rectangle(cr, 0, 0, shown.width(), shown.height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

Point overlayPosition(const BackgroundConfig& config, Size size, Size overlaySize) {
    // kGravityNames run through the rows top to bottom, each left to right.
    auto along = [](int place, int length, int overlayLength, int offset) {
        switch (place) {
            case 0: return offset;
            case 1: return (length - overlayLength) / 2 + offset;
            default: return length - overlayLength - offset;
        }
    };
    return {along(config.gravity % 3, size.cx, overlaySize.cx, config.overlayOffsetX),
            along(config.gravity / 3, size.cy, overlaySize.cy, config.overlayOffsetY)};
}

void paintBackground(cairo_t* cr, const BackgroundPicture& picture, const BackgroundConfig& config,
                     Size size, double alpha, double scale, FcitxVersion version) {
    if (picture.image) {
        if (version == FcitxVersion::V5_1 && scale != 1.0) {
            SurfacePtr unscaled(cairo_surface_create_similar_image(
                cairo_get_target(cr), CAIRO_FORMAT_ARGB32, size.cx, size.cy));
            {
                CairoPtr inner(cairo_create(unscaled.get()));
                paintNineGrid(inner.get(), picture.image.get(), config.margin, size, 1.0);
            }
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, size.cx, size.cy);
            cairo_set_source_surface(cr, unscaled.get(), 0, 0);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        } else {
            paintNineGrid(cr, picture.image.get(), config.margin, size, alpha);
        }
    }
    if (picture.overlay) {
        paintOverlay(cr, picture.overlay.get(), config, size, alpha);
    }
}

void paintButton(cairo_t* cr, cairo_surface_t* picture, Point at, double alpha) {
    const Size pictureSize = surfaceSize(picture);
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_rectangle(cr, 0, 0, pictureSize.cx, pictureSize.cy);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace tandel::fcitx
