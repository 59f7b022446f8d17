// Compositing into canvases, measured beside the same work done by Cairo (pixman) on its
// ARGB32 surfaces: compare each of our rows with its Cairo row. PNG decoding is measured beside
// libpng alone in the same way.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <string>

#include <pango/pangocairo.h>

#include "Canvas.h"
#include "Codecs.h"
#include "DrawText.h"
#include "Font.h"
#include "Pictures.h"
#include "PngStream.h"
#include "RUZizod.h"
#include "TextFormat.h"

using namespace tandel;

namespace {

constexpr int kWidth = 800, kHeight = 600;

// A picture with a smooth colour field; with alpha, the alpha varies over the whole range.
std::vector<std::uint32_t> picturePixels(bool alpha) {
    // One 32-bit word per pixel, row-major with no padding, so pixel (x, y) sits at y * kWidth +
    // x; the top byte is alpha, then x % 256, y % 256 and a fixed 0x80.
    std::vector<std::uint32_t> px(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // With alpha every value from 0 to 255 occurs along each diagonal; for example (300,
            // 10) gets (300 + 10) % 256 = 54.
            std::uint32_t a = alpha ? std::uint32_t((x + y) % 256) : 255;
            // Continuing the example, (300, 10) with alpha becomes 54 << 24 | 44 << 16 | 10 << 8 |
            // 0x80, since 300 % 256 = 44.
            px[std::size_t(y) * kWidth + std::size_t(x)] =
                a << 24 | std::uint32_t(x % 256) << 16 | std::uint32_t(y % 256) << 8 | 0x80;
        }
    }
    return px;
}

// Builds our picture from the same words that cairoPicture uses, so both rows of a pair draw
// identical pixels.
std::unique_ptr<RUZizodGdi> ourPicture(bool alpha) {
    std::vector<std::uint32_t> px = picturePixels(alpha);
    auto image = std::make_unique<RUZizodGdi>();
    image->LoadFromBgra(reinterpret_cast<const std::uint8_t*>(px.data()), kWidth, kHeight);
    if (!alpha) {
        std::optional<Canvas> opaque = image->CreateHBitmap();
        image->LoadFromHBitmap(*opaque);  // alpha 255 everywhere... imported with alpha
        // Clears the bitmap's has-alpha flag after the reload, so the opaque rows draw a picture
        // flagged as opaque; the const_cast writes through the const reference that pixels()
        // returns.
        const_cast<Bitmap&>(image->Image().pixels()).setHasAlpha(false);
    }
    return image;
}

// The same picture as a Cairo surface (premultiplied; RGB24 when opaque).
cairo_surface_t* cairoPicture(bool alpha) {
    // Cairo's ARGB32 holds premultiplied colour, so each channel is scaled by alpha / 255 with
    // truncation: channel 200 at alpha 54 gives 200 * 54 / 255 = 42; RGB24 ignores the top byte,
    // so opaque words go in unchanged.
    std::vector<std::uint32_t> px = picturePixels(alpha);
    cairo_surface_t* s = cairo_image_surface_create(
        alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, kWidth, kHeight);
    // Cairo requires a flush before its pixel data is written directly and mark_dirty afterwards,
    // so that it drops anything it cached about the surface.
    cairo_surface_flush(s);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    // The stride is in bytes and may be larger than width * 4, so it is divided by 4 to index the
    // 32-bit words.
    const int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t p = px[std::size_t(y) * kWidth + std::size_t(x)];
            std::uint32_t a = p >> 24;
            auto pre = [&](int shift) { return ((p >> shift) & 255) * a / 255 << shift; };
            data[y * stride + x] = alpha ? (a << 24 | pre(16) | pre(8) | pre(0)) : p;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

Canvas ourCanvas(int w, int h) {
    Canvas c = *Canvas::create(w, h);
    // A half-transparent background, so blending works against a destination that is neither empty
    // nor opaque.
    c.fill(c.bounds(), 0x80406080);
    return c;
}

cairo_surface_t* cairoCanvas(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Cairo's canvas is also painted at alpha 0.5, so its blends start from a partly transparent
    // destination as ours do.
    cairo_set_source_rgba(cr, 0.5, 0.37, 0.25, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

void setPixels(benchmark::State& state, int w, int h) {
    // Items are iterations times target pixels, so every row reports pixels per second and each of
    // our rows can be set beside its Cairo row.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * w * h);
}

void BM_Ours_CopyOpaque(benchmark::State& state) {
    auto image = ourPicture(false);
    Canvas canvas = ourCanvas(kWidth, kHeight);
    for (auto _ : state) {
        // Draw's last two arguments are passed as -1 and 0 here and in the other rows;
        // ClobberMemory makes the compiler treat the canvas writes as observable, so the draw
        // cannot be dropped from the timed loop.
        image->Draw(canvas, {0, 0, kWidth, kHeight}, -1, 0);
        benchmark::ClobberMemory();
    }
    setPixels(state, kWidth, kHeight);
}
BENCHMARK(BM_Ours_CopyOpaque);

void BM_Cairo_CopyOpaque(benchmark::State& state) {
    cairo_surface_t* picture = cairoPicture(false);
    cairo_surface_t* canvas = cairoCanvas(kWidth, kHeight);
    cairo_t* cr = cairo_create(canvas);
    for (auto _ : state) {
        // The source pattern is set again on every iteration; with RGB24 every source pixel is
        // opaque, so the default OVER operator amounts to a copy.
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        // Flushing makes Cairo finish any pending drawing on the canvas before the iteration's
        // time ends.
        cairo_surface_flush(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(picture);
    setPixels(state, kWidth, kHeight);
}
BENCHMARK(BM_Cairo_CopyOpaque);

void BM_Ours_BlendAlpha(benchmark::State& state) {
    auto image = ourPicture(true);
    Canvas canvas = ourCanvas(kWidth, kHeight);
    for (auto _ : state) {
        image->Draw(canvas, {0, 0, kWidth, kHeight}, -1, 0);
        benchmark::ClobberMemory();
    }
    setPixels(state, kWidth, kHeight);
}
BENCHMARK(BM_Ours_BlendAlpha);

void BM_Cairo_BlendAlpha(benchmark::State& state) {
    cairo_surface_t* picture = cairoPicture(true);
    cairo_surface_t* canvas = cairoCanvas(kWidth, kHeight);
    cairo_t* cr = cairo_create(canvas);
    for (auto _ : state) {
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(picture);
    setPixels(state, kWidth, kHeight);
}
BENCHMARK(BM_Cairo_BlendAlpha);

void BM_Ours_Stretch2x(benchmark::State& state) {
    auto image = ourPicture(true);
    // Each side is doubled, giving 1600 x 1200 and four times the pixels of the 1:1 rows.
    Canvas canvas = ourCanvas(2 * kWidth, 2 * kHeight);
    for (auto _ : state) {
        image->Draw(canvas, {0, 0, 2 * kWidth, 2 * kHeight}, -1, 0);
        benchmark::ClobberMemory();
    }
    setPixels(state, 2 * kWidth, 2 * kHeight);
}
BENCHMARK(BM_Ours_Stretch2x);

void BM_Cairo_Stretch2x(benchmark::State& state) {
    cairo_surface_t* picture = cairoPicture(true);
    cairo_surface_t* canvas = cairoCanvas(2 * kWidth, 2 * kHeight);
    cairo_t* cr = cairo_create(canvas);
    // The scale is set once, so the 800 x 600 picture covers the 1600 x 1200 canvas.
    cairo_scale(cr, 2, 2);
    for (auto _ : state) {
        cairo_set_source_surface(cr, picture, 0, 0);
        // The filter has to be set after each set_source_surface, because that call makes a fresh
        // pattern with the default filter.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_flush(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(picture);
    setPixels(state, 2 * kWidth, 2 * kHeight);
}
BENCHMARK(BM_Cairo_Stretch2x);

// With 40-pixel bands the corners keep 40 x 40, and the centre goes from 720 x 520 (800 - 80 by
// 600 - 80) to 1520 x 320.
constexpr int kTargetW = 1600, kTargetH = 400, kBand = 40;

void BM_Ours_NineGridStretched(benchmark::State& state) {
    auto image = ourPicture(true);
    // The split is made once, outside the timed loop, so only the drawing is measured.
    image->SplitNineGrid({kBand, kBand, kBand, kBand});
    Canvas canvas = ourCanvas(kTargetW, kTargetH);
    for (auto _ : state) {
        image->DrawNineGridStretched(canvas, {0, 0, kTargetW, kTargetH},
                                     {kBand, kBand, kBand, kBand}, 0);
        benchmark::ClobberMemory();
    }
    setPixels(state, kTargetW, kTargetH);
}
BENCHMARK(BM_Ours_NineGridStretched);

// Nine pieces, each a scaled sub-rectangle of the picture, as a Cairo program draws a lattice.
void cairoNineGrid(cairo_t* cr, cairo_surface_t* picture, bool tiled) {
    // These are the cut positions along each axis: piece c spans src[c] to src[c + 1] and is drawn
    // onto dst[c] to dst[c + 1].
    const double src[4] = {0, kBand, kWidth - kBand, kWidth};
    const double srcY[4] = {0, kBand, kHeight - kBand, kHeight};
    const double dst[4] = {0, kBand, kTargetW - kBand, kTargetW};
    const double dstY[4] = {0, kBand, kTargetH - kBand, kTargetH};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // For a corner column sw = dw = 40, so the scale is 1; for the centre column sw = 720
            // and dw = 1520, a factor of about 0.47.
            double sw = src[c + 1] - src[c], sh = srcY[r + 1] - srcY[r];
            double dw = dst[c + 1] - dst[c], dh = dstY[r + 1] - dstY[r];
            cairo_save(cr);
            cairo_rectangle(cr, dst[c], dstY[r], dw, dh);
            // The clip keeps each paint inside its destination cell; in the tiled case it is what
            // stops the repeating pattern at the cell's edge.
            cairo_clip(cr);
            // The piece is a view onto a sub-rectangle of the picture; it is made and destroyed
            // for every piece on every iteration, so that cost counts toward the Cairo row.
            cairo_surface_t* piece =
                cairo_surface_create_for_rectangle(picture, src[c], srcY[r], sw, sh);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
            cairo_matrix_t m;
            if (tiled) {
                // A pattern matrix maps user space to pattern space: translating by -dst puts the
                // piece's origin at the cell's corner, and REPEAT then tiles it at its own size.
                cairo_matrix_init_translate(&m, -dst[c], -dstY[r]);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            } else {
                // Translate is applied first and then scale, so a point u pixels into the cell
                // reads source pixel u * sw / dw; the cell's far edge dw therefore maps to sw.
                cairo_matrix_init_scale(&m, sw / dw, sh / dh);
                cairo_matrix_translate(&m, -dst[c], -dstY[r]);
            }
            cairo_pattern_set_matrix(pattern, &m);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(piece);
            cairo_restore(cr);
        }
    }
}

void BM_Cairo_NineGridStretched(benchmark::State& state) {
    cairo_surface_t* picture = cairoPicture(true);
    cairo_surface_t* canvas = cairoCanvas(kTargetW, kTargetH);
    cairo_t* cr = cairo_create(canvas);
    for (auto _ : state) {
        cairoNineGrid(cr, picture, false);
        cairo_surface_flush(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(picture);
    setPixels(state, kTargetW, kTargetH);
}
BENCHMARK(BM_Cairo_NineGridStretched);

void BM_Ours_NineGridTiled(benchmark::State& state) {
    auto image = ourPicture(true);
    image->SplitNineGrid({kBand, kBand, kBand, kBand});
    Canvas canvas = ourCanvas(kTargetW, kTargetH);
    for (auto _ : state) {
        image->DrawNineGridTiled(canvas, {0, 0, kTargetW, kTargetH}, {kBand, kBand, kBand, kBand},
                                 0);
        benchmark::ClobberMemory();
    }
    setPixels(state, kTargetW, kTargetH);
}
BENCHMARK(BM_Ours_NineGridTiled);

void BM_Cairo_NineGridTiled(benchmark::State& state) {
    cairo_surface_t* picture = cairoPicture(true);
    cairo_surface_t* canvas = cairoCanvas(kTargetW, kTargetH);
    cairo_t* cr = cairo_create(canvas);
    for (auto _ : state) {
        cairoNineGrid(cr, picture, true);
        cairo_surface_flush(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(picture);
    setPixels(state, kTargetW, kTargetH);
}
BENCHMARK(BM_Cairo_NineGridTiled);

// The Cairo rows pass the same text written as UTF-8.
constexpr char16_t kCandidateLine[] = u"1.输入法 2.输入 3.书 4.数 5.输";
constexpr int kLineW = 400, kLineH = 24;

// A line not drawn before, every time: the candidate line with a new number after it, laid out,
// shaped and its glyphs drawn anew on both sides.
std::string lineNumber(int n) {
    // Numbers wrap after 999999, so consecutive draws never get the same line; for example,
    // lineNumber(1) is " 1".
    return " " + std::to_string(n % 1000000);
}

// Our text drawing of lineFor(n) at the n-th draw.
template <typename LineFor>
void drawOurLines(benchmark::State& state, LineFor lineFor) {
    Font font(LogicalFont{u"宋体", -16, 400, false});
    Canvas canvas = ourCanvas(kLineW, kLineH);
    int n = 0;
    for (auto _ : state) {
        // ++n gives every draw a new index, and lineFor turns that index into the text to draw.
        DrawTextAlpha(canvas, lineFor(++n), 0xFFE47A1C, {0, 0, kLineW, kLineH}, font,
                      kDtSingleLine | kDtVCenter | kDtNoPrefix);
        benchmark::ClobberMemory();
    }
    setPixels(state, kLineW, kLineH);
}

// Pango straight onto a Cairo surface, with the face our fonts resolve 宋体 to; the layout's
// text is set to lineFor(n) at the n-th draw when it differs from the last one.
template <typename LineFor>
void drawCairoLines(benchmark::State& state, LineFor lineFor) {
    Font font(LogicalFont{u"宋体", -16, 400, false});
    cairo_surface_t* canvas = cairoCanvas(kLineW, kLineH);
    cairo_t* cr = cairo_create(canvas);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_new();
    std::string family;
    for (char16_t c : font.family()) {
        family += char(c);  // the stand-in families have ASCII names
    }
    pango_font_description_set_family(description, family.c_str());
    // Absolute size is given in device units times PANGO_SCALE, here 16 pixels.
    pango_font_description_set_absolute_size(description, 16 * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    std::string shown;
    int n = 0;
    for (auto _ : state) {
        const auto line = lineFor(++n);
        // The text is reset only when it changes, so the fixed-line row keeps one layout and times
        // drawing alone, while the new-line row lays the text out again on every draw.
        if (line != shown) {
            shown = line;
            pango_layout_set_text(layout, shown.c_str(), -1);
        }
        cairo_set_source_rgb(cr, 0.1, 0.5, 0.9);
        cairo_move_to(cr, 0, 2);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(canvas);
    }
    pango_font_description_free(description);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
    setPixels(state, kLineW, kLineH);
}

void BM_Ours_CandidateLine(benchmark::State& state) {
    // The index is ignored; the view refers to the constant array, which outlives every draw.
    drawOurLines(state, [](int) { return std::u16string_view(kCandidateLine); });
}
BENCHMARK(BM_Ours_CandidateLine);

void BM_Cairo_CandidateLine(benchmark::State& state) {
    drawCairoLines(state, [](int) { return std::string_view("1.输入法 2.输入 3.书 4.数 5.输"); });
}
BENCHMARK(BM_Cairo_CandidateLine);

void BM_Ours_NewCandidateLine(benchmark::State& state) {
    drawOurLines(state, [](int n) {
        std::u16string line = kCandidateLine;
        // lineNumber yields only a space and ASCII digits, so widening each char to char16_t keeps
        // its value.
        for (char c : lineNumber(n)) {
            line += char16_t(c);
        }
        return line;
    });
}
BENCHMARK(BM_Ours_NewCandidateLine);

void BM_Cairo_NewCandidateLine(benchmark::State& state) {
    drawCairoLines(state, [](int n) { return "1.输入法 2.输入 3.书 4.数 5.输" + lineNumber(n); });
}
BENCHMARK(BM_Cairo_NewCandidateLine);

// An 800 x 600 photo as the heavy skin stores it (RGBA, rows unfiltered) or, with filtered, as
// libpng writes it (RGB, adaptive filters).
std::vector<std::uint8_t> photoPng(bool filtered) {
    std::vector<std::uint8_t> file = testing::photoPngBytes(kWidth, kHeight, 1);
    Bitmap bitmap;
    if (filtered && decodePngStream(file, bitmap, nullptr)) {
        bitmap.setHasAlpha(false);
        // If the decode fails or encodePng returns nothing, the unfiltered file is used instead.
        file = encodePng(bitmap).value_or(file);
    }
    return file;
}

// Decode is taken as a template value, so both decoders run this same loop; each one is called as
// (file, bitmap, nullptr), and its result is tested as a bool.
template <auto Decode>
void decodePngFile(benchmark::State& state) {
    // The argument selects the file: 0 is the unfiltered RGBA file and 1 the filtered RGB file, as
    // registered by Arg(0) and Arg(1).
    const std::vector<std::uint8_t> file = photoPng(state.range(0) != 0);
    for (auto _ : state) {
        // A fresh Bitmap on each iteration, so every decode starts from an empty target.
        Bitmap bitmap;
        if (!Decode(file, bitmap, nullptr)) {
            // A refused file stops the loop and marks the row as skipped rather than timing
            // failures.
            state.SkipWithError("the PNG was refused");
            break;
        }
        // DoNotOptimize on the pixel pointer keeps the decode from being treated as unused work.
        benchmark::DoNotOptimize(bitmap.data());
    }
}

void BM_Ours_DecodePng(benchmark::State& state) {
    decodePngFile<decodePngStream>(state);
}
BENCHMARK(BM_Ours_DecodePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Libpng_DecodePng(benchmark::State& state) {
    decodePngFile<decodePngWithLibpng>(state);
}
BENCHMARK(BM_Libpng_DecodePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which parses the benchmark flags and runs the registered rows.
BENCHMARK_MAIN();
