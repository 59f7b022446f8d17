/*
 * Builds and draws panel texts with Pango on a Cairo font map that PanelText owns. setUp fixes the
 * resolution, the context's font and language, and stores the setup that layout reads for the text
 * language and draw reads for the version. layout turns a text into one PangoLayout per line with
 * colour and language attributes and a TextMeasure. draw and inkBox walk those layouts with the
 * same lineTop rule and line step, so inkBox reports where draw puts ink.
 */
#include "PanelText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tandel::fcitx {
namespace {

using MetricsPtr = std::unique_ptr<PangoFontMetrics, FreeWith<&pango_font_metrics_unref>>;
using AttributesPtr = std::unique_ptr<PangoAttrList, FreeWith<&pango_attr_list_unref>>;

// The attribute covers bytes 0 to end, the whole line.
void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t end) {
    attribute->start_index = 0;
    attribute->end_index = guint(end);
    pango_attr_list_insert(list, attribute);
}

std::vector<std::string_view> splitLines(std::string_view text, LineMode mode) {
    std::vector<std::string_view> lines;
    if (mode != LineMode::Split) {
        lines.push_back(text);
        return lines;
    }
    // Each newline ends a line: "a\nb" gives "a" and "b", "a\n" gives "a" and an empty line, and
    // an empty text gives one empty line, so every mode returns at least one view.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

}  // namespace

TextColour textColour(Rgba colour) {
    // Repeating the byte maps 8 bits exactly onto 16: 0xAB becomes 0xABAB, and 255 becomes 65535.
    auto wide = [](std::uint8_t c) { return std::uint16_t(c << 8 | c); };
    return {wide(colour.r), wide(colour.g), wide(colour.b), wide(colour.a)};
}

TextColour dimmed(TextColour colour) {
    // Opaque 65535 becomes 39321.
    colour.a = std::uint16_t(std::lround(colour.a * 0.6));
    return colour;
}

std::string localeLanguage() {
    // The first non-empty variable wins, checked in the order LC_ALL, LC_CTYPE, LANG.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

PanelText::PanelText() : fontMap_(pango_cairo_font_map_new()) {
    // Fcitx asks the font map for its resolution rather than trust it to be 96.
    fontMapDpi_ = pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(fontMap_.get()));
    context_.reset(pango_font_map_create_context(fontMap_.get()));
}

void PanelText::setUp(const Setup& setup) {
    setup_ = setup;
    // A DPI of 0 or less becomes -1, which makes the context follow the font map's resolution, and
    // the font map is put back to the resolution saved when it was made.
    const int dpi = setup.dpi > 0 ? setup.dpi : -1;
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_.get()),
                                        dpi > 0 ? dpi : fontMapDpi_);
    pango_cairo_context_set_resolution(context_.get(), dpi);
    // Pango keeps the context's font metrics until told the context changed; a resolution of
    // its own does not tell it.
    pango_context_changed(context_.get());
    const DescriptionPtr description(pango_font_description_from_string(setup.font.c_str()));
    pango_context_set_font_description(context_.get(), description.get());
    // This is the context's language, used for metrics in fontHeightOf and lineTop; the text's own
    // language goes on each layout as an attribute.
    pango_context_set_language(context_.get(),
                               pango_language_from_string(setup.contextLanguage.c_str()));
}

int PanelText::fontHeightOf(const PangoFontDescription* description) const {
    const MetricsPtr metrics(pango_context_get_metrics(context_.get(), description,
                                                       pango_context_get_language(context_.get())));
    // PANGO_PIXELS rounds to the nearest pixel: an ascent of 10240 plus a descent of 2560 Pango
    // units is 12.5 pixels and gives 13.
    return PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get()) +
                        pango_font_metrics_get_descent(metrics.get()));
}

int PanelText::fontHeight() const {
    return fontHeightOf(pango_context_get_font_description(context_.get()));
}

DescriptionPtr PanelText::sizedDescription(int percent) const {
    DescriptionPtr description(
        pango_font_description_copy(pango_context_get_font_description(context_.get())));
    const int size = pango_font_description_get_size(description.get());
    // A size of 0 means the description sets none; null then makes layout use the context's font
    // for both drawing and measuring.
    if (size <= 0) {
        return nullptr;
    }
    // 5.1 sets a size in points even where the panel's font gives pixels, and keeps the whole
    // Pango units of the product.
    pango_font_description_set_size(description.get(), int(size * (percent / 100.0)));
    return description;
}

PanelTextLayout PanelText::layout(std::string_view text, TextColour colour, LineMode mode,
                                  std::optional<int> percent) const {
    PanelTextLayout out;
    const DescriptionPtr description = percent ? sizedDescription(*percent) : nullptr;
    int characters = 0;
    out.measure.width = 0;
    for (std::string_view line : splitLines(text, mode)) {
        LayoutPtr layout(pango_layout_new(context_.get()));
        // Only the preedit is one paragraph, so any line break in it shows as a glyph instead of
        // starting a new line; AsGiven text may still break into paragraphs within its single
        // layout.
        pango_layout_set_single_paragraph_mode(layout.get(), mode == LineMode::OneParagraph);
        if (description) {
            pango_layout_set_font_description(layout.get(), description.get());
        }
        AttributesPtr attributes(pango_attr_list_new());
        if (!line.empty()) {
            insertAttribute(attributes.get(),
                            pango_attr_foreground_new(colour.r, colour.g, colour.b), line.size());
            // Fcitx's Color compares its alpha in 8 bits.
            if ((colour.a >> 8) != 0xFF) {
                // A dimmed colour's alpha of 39321 has 153 in its high byte, so it gets this
                // attribute; 65535 does not.
                insertAttribute(attributes.get(), pango_attr_foreground_alpha_new(colour.a),
                                line.size());
            }
        }
        if (!setup_.textLanguage.empty()) {
            insertAttribute(
                attributes.get(),
                pango_attr_language_new(pango_language_from_string(setup_.textLanguage.c_str())),
                line.size());
        }
        pango_layout_set_text(layout.get(), line.data(), int(line.size()));
        pango_layout_set_attributes(layout.get(), attributes.get());
        int width = 0;
        pango_layout_get_pixel_size(layout.get(), &width, nullptr);
        // The measure's width is that of the widest line, and empty means no line has any
        // character; fontHeight comes from the description the layouts use.
        out.measure.width = std::max(out.measure.width, width);
        characters += pango_layout_get_character_count(layout.get());
        out.lines.push_back(std::move(layout));
    }
    out.measure.lines = int(out.lines.size());
    out.measure.empty = characters == 0;
    out.measure.fontHeight = fontHeightOf(
        description ? description.get() : pango_context_get_font_description(context_.get()));
    return out;
}

int PanelText::lineTop(PangoLayout* line, int y) const {
    const PangoFontDescription* description = pango_layout_get_font_description(line);
    if (description == nullptr) {
        description = pango_context_get_font_description(context_.get());
    }
    const MetricsPtr metrics(pango_context_get_metrics(context_.get(), description,
                                                       pango_context_get_language(context_.get())));
    const int ascent = pango_font_metrics_get_ascent(metrics.get());
    // Puts the baseline at y plus the font's ascent even when fallback fonts move the layout's own
    // baseline: an ascent of 12 pixels and a baseline of 14 give a top of y - 2.
    return y + PANGO_PIXELS(ascent - pango_layout_get_baseline(line));
}

void PanelText::draw(cairo_t* cr, const PanelTextLayout& text, Point at, int lineHeight) const {
    int y = at.y;
    for (const LayoutPtr& line : text.lines) {
        const int top = lineTop(line.get(), y);
        cairo_save(cr);
        cairo_move_to(cr, at.x, top);
        if (setup_.version == FcitxVersion::V5_1) {
            // 5.1 starts the text on a whole device pixel.
            double x = at.x;
            double yTop = top;
            // Under a scale of 1.5, an x of 3 is 4.5 in device space, rounds to 5, and comes back
            // as about 3.333 in user space.
            cairo_user_to_device(cr, &x, &yTop);
            double roundedX = std::round(x);
            double roundedY = std::round(yTop);
            cairo_device_to_user(cr, &roundedX, &roundedY);
            cairo_move_to(cr, roundedX, roundedY);
        }
        pango_cairo_show_layout(cr, line.get());
        cairo_restore(cr);
        // Each line steps down by lineHeight, not by its layout's own height.
        y += lineHeight;
    }
}

Rect PanelText::inkBox(const PanelTextLayout& text, Point at, int lineHeight) const {
    Rect box;
    int y = at.y;
    for (const LayoutPtr& line : text.lines) {
        PangoRectangle ink;
        pango_layout_get_pixel_extents(line.get(), &ink, nullptr);
        // Lines without ink, such as empty or blank ones, add nothing to the box but still advance
        // y, so later lines stay aligned with draw.
        if (ink.width > 0 && ink.height > 0) {
            const int top = lineTop(line.get(), y);
            const Rect lineInk = {at.x + ink.x, top + ink.y, at.x + ink.x + ink.width,
                                  top + ink.y + ink.height};
            box = box.isEmpty() ? lineInk : box.united(lineInk);
        }
        y += lineHeight;
    }
    return box;
}

double PanelText::cursorX(const PanelTextLayout& text, int index) {
    PangoRectangle strong;
    // Reads only the first line; layout always yields at least one, since splitLines does. index
    // is a byte index into that line, and the strong cursor's x comes in Pango units.
    pango_layout_get_cursor_pos(text.lines.front().get(), index, &strong, nullptr);
    return pango_units_to_double(strong.x);
}

}  // namespace tandel::fcitx
