/*
 * Loads an input panel's pictures from the theme's files into Cairo ARGB32 surfaces with
 * premultiplied alpha. PictureReader reads each named file, checks that a .png name holds PNG,
 * decodes it and converts it through surfaceOf; each failure is appended to the shared problems
 * list and yields null. A background without a usable image falls back to colourPicture, which
 * paints a margin-sized nine-grid from the border and fill colours, while the page buttons get no
 * fallback.
 */
#include "PanelPictures.h"

#include <algorithm>
#include <optional>

#include "Codecs.h"
#include "PictureSniff.h"

namespace tandel::fcitx {
namespace {

// Fcitx (and Cairo's PNG reader) premultiply with this rounding.
std::uint8_t premultiplied(std::uint8_t channel, std::uint8_t alpha) {
    // Rounds channel * alpha / 255 to the nearest value without dividing: 255 with alpha 128 gives
    // t = 32768, then (128 + 32768) >> 8 = 128; 200 with alpha 255 stays 200.
    const unsigned t = unsigned(channel) * alpha + 0x80;
    return std::uint8_t(((t >> 8) + t) >> 8);
}

SurfacePtr surfaceOf(const Bitmap& picture) {
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width(), picture.height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    // Cairo requires a flush before its image memory is written directly and mark_dirty
    // afterwards.
    cairo_surface_flush(surface.get());
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* from = picture.row(y);
        // Rows are addressed by Cairo's stride, which may exceed width * 4.
        std::uint8_t* to = data + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < picture.width(); ++x, from += 4, to += 4) {
            // A picture without alpha is taken as fully opaque, so its channels pass through
            // unchanged.
            const std::uint8_t alpha = picture.hasAlpha() ? from[3] : 0xFF;
            to[0] = premultiplied(from[0], alpha);
            to[1] = premultiplied(from[1], alpha);
            to[2] = premultiplied(from[2], alpha);
            to[3] = alpha;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

class PictureReader {
public:
    PictureReader(const ThemeFiles& files, std::vector<PictureProblem>& problems)
        : files_(files), problems_(problems) {}

    // Fcitx reads a name ending in ".png" with Cairo's PNG reader, anything else with
    // GdkPixbuf, which also reads formats the view does not (SVG, XPM).
    SurfacePtr read(const std::string& name) {
        // An empty name means the theme names no picture, so nothing is recorded as a problem.
        if (name.empty()) {
            return nullptr;
        }
        std::string why;
        const std::optional<std::vector<std::uint8_t>> bytes =
            files_.read(name, kThemePictureLimit, &why);
        if (!bytes) {
            return problem(name, why);
        }
        if (name.ends_with(".png") && pictureFormat(*bytes) != PictureFormat::Png) {
            return problem(name, "Fcitx reads a picture named .png as PNG only, and it is none");
        }
        DecodedImage decoded;
        if (!decodeImage(*bytes, decoded, &why)) {
            return problem(name, why);
        }
        SurfacePtr surface = surfaceOf(decoded.still);
        return surface ? std::move(surface)
                       : problem(name, "Cairo cannot hold a picture this large");
    }

    BackgroundPicture background(const BackgroundConfig& config) {
        // The overlay has no fallback; a missing image is replaced by the picture of the colours,
        // which is null only when Cairo cannot make it.
        BackgroundPicture picture{read(config.image), read(config.overlay)};
        if (!picture.image) {
            picture.image = colourPicture(config);
        }
        return picture;
    }

private:
    SurfacePtr problem(const std::string& name, const std::string& why) {
        problems_.push_back({name, why});
        return nullptr;
    }

    const ThemeFiles& files_;
    std::vector<PictureProblem>& problems_;
};

}  // namespace

void setSourceColour(cairo_t* cr, Rgba colour) {
    cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0,
                          colour.a / 255.0);
}

SurfacePtr colourPicture(const BackgroundConfig& background) {
    constexpr int kLeastMiddle = 20;
    const Edges& m = background.margin;
    // Margins of 5 each give 5 + 5 + max(10, 20) = 30 pixels across; margins of 15 give 15 + 15 +
    // 30 = 60, so the middle is never narrower than the two margins together or than 20.
    const int width = m.left + m.right + std::max(m.left + m.right, kLeastMiddle);
    const int height = m.top + m.bottom + std::max(m.top + m.bottom, kLeastMiddle);
    const int border = std::min({background.borderWidth, m.left, m.right, m.top, m.bottom});
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;  // margins too wide for Cairo: Fcitx draws nothing either
    }
    CairoPtr cr(cairo_create(surface.get()));
    // SOURCE replaces pixels instead of blending them, so a translucent fill keeps its own alpha
    // over the border rather than mixing with it.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    if (border > 0) {
        setSourceColour(cr.get(), background.borderColour);
        cairo_paint(cr.get());
    }
    // With a border of 0 the clip is the whole surface and the fill covers everything.
    cairo_rectangle(cr.get(), border, border, width - 2 * border, height - 2 * border);
    cairo_clip(cr.get());
    setSourceColour(cr.get(), background.colour);
    cairo_paint(cr.get());
    return surface;
}

Size surfaceSize(cairo_surface_t* picture) {
    return {cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)};
}

PanelPictures loadPanelPictures(const ThemeFiles& files, const InputPanelConfig& panel) {
    PanelPictures pictures;
    PictureReader reader(files, pictures.problems);
    // Problems are appended in this order: background image and overlay, highlight image and
    // overlay, prev, then next.
    pictures.background = reader.background(panel.background);
    pictures.highlight = reader.background(panel.highlight);
    pictures.prev = reader.read(panel.prev.image);
    pictures.next = reader.read(panel.next.image);
    return pictures;
}

}  // namespace tandel::fcitx
