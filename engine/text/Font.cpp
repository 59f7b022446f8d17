/*
 * Font is a handle on the FontData that fontData resolves from a LogicalFont and shares. Its
 * accessors read that data, and the free functions measure and inspect text through the layouts
 * that layoutFor keeps, laid out without '&' prefixes.
 */
#include "Font.h"

#include <algorithm>

#include "TextSystem.h"

namespace tandel {

Font::Font() : Font(LogicalFont{}) {}

// Equal logical fonts get the same shared data while the text system keeps it, so the face, weight
// and em height are resolved once.
Font::Font(const LogicalFont& logical) : data_(fontData(logical)) {}

const LogicalFont& Font::logicalFont() const {
    return data_->logical;
}
int Font::emHeight() const {
    return data_->emHeight;
}
int Font::ascent() const {
    return data_->ascent;
}
int Font::descent() const {
    return data_->descent;
}

std::u16string Font::family() const {
    // Loads the font on each call, so the answer is the family actually matched, which may differ
    // from the face asked for. The result is empty when no font loads.
    PangoFontPtr font(pango_context_load_font(textContext(), data_->description.get()));
    return font ? familyOf(font.get()) : std::u16string();
}

Size measureText(const Font& font, std::u16string_view text) {
    if (text.empty()) {
        return {0, font.lineHeight()};
    }
    return {layoutFor(font, text, false).width, font.lineHeight()};
}

std::vector<std::u16string> familiesUsed(const Font& font, std::u16string_view text) {
    std::vector<std::u16string> families;
    PangoLayoutLine* line =
        pango_layout_get_line_readonly(layoutFor(font, text, false).layout.get(), 0);
    for (GSList* item = line != nullptr ? line->runs : nullptr; item != nullptr;
         item = item->next) {
        PangoFont* used = static_cast<const PangoGlyphItem*>(item->data)->item->analysis.font;
        if (used == nullptr) {
            continue;
        }
        std::u16string family = familyOf(used);
        // Families keep the order of the runs that first use them, and each appears once.
        if (std::find(families.begin(), families.end(), family) == families.end()) {
            families.push_back(std::move(family));
        }
    }
    return families;
}

int missingGlyphCount(const Font& font, std::u16string_view text) {
    return pango_layout_get_unknown_glyphs_count(layoutFor(font, text, false).layout.get());
}

}  // namespace tandel
