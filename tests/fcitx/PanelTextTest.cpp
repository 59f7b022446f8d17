// The panel's texts as Fcitx 5's InputWindow makes them with Pango: lines, attributes, the
// sizes 5.1 gives labels and comments, and where a text is drawn.
#include "PanelText.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "ScopedEnvironment.h"

namespace tandel::fcitx {
namespace {

// Each test starts from these values and changes one field, such as the dpi, the font or the
// version, to see what that field does. The version defaults to 5.1 because the size factors and
// the whole-pixel start tested below belong to it.
PanelText::Setup setup(FcitxVersion version = FcitxVersion::V5_1) {
    PanelText::Setup s;
    s.font = "Sans 10";
    s.dpi = 96;
    s.contextLanguage = "C";
    s.textLanguage = "zh_CN";
    s.version = version;
    return s;
}

// pango_attr_list_get_attributes returns copies that the caller owns, so each attribute is
// destroyed once its type is read, and the list is freed at the end.
std::vector<PangoAttrType> attributeTypes(PangoLayout* layout) {
    std::vector<PangoAttrType> types;
    PangoAttrList* list = pango_layout_get_attributes(layout);
    GSList* all = pango_attr_list_get_attributes(list);
    for (GSList* at = all; at != nullptr; at = at->next) {
        auto* attribute = static_cast<PangoAttribute*>(at->data);
        types.push_back(attribute->klass->type);
        pango_attribute_destroy(attribute);
    }
    g_slist_free(all);
    return types;
}

// pango_attr_iterator_get hands back an attribute still owned by the layout's list, so the pointer
// stays usable after the iterator is destroyed. The iterator is at the first range, so only
// attributes covering the text's start are found.
const PangoAttribute* attributeOf(PangoLayout* layout, PangoAttrType type) {
    PangoAttrIterator* it = pango_attr_list_get_iterator(pango_layout_get_attributes(layout));
    const PangoAttribute* found = pango_attr_iterator_get(it, type);
    pango_attr_iterator_destroy(it);
    return found;
}

TEST(PanelTextTest, ColoursAreSixteenBitsAndTheDimmedCommentColourIsSixtyPercent) {
    // Each 8-bit channel is widened by repeating its byte: 0x12 becomes 0x1212 and 0xFF becomes
    // 0xFFFF.
    const TextColour c = textColour({0x12, 0x34, 0x56, 0xFF});
    EXPECT_EQ(c.r, 0x1212);
    EXPECT_EQ(c.g, 0x3434);
    EXPECT_EQ(c.b, 0x5656);
    EXPECT_EQ(c.a, 0xFFFF);
    // Dimming changes alpha alone: 60% of 0xFFFF is 39321, while red stays 0x1212.
    EXPECT_EQ(dimmed(c).a, 39321);
    EXPECT_EQ(dimmed(c).r, 0x1212);
}

TEST(PanelTextTest, CandidateTextsAreALayoutALineThePreeditOneParagraph) {
    PanelText text;
    text.setUp(setup());
    const TextColour black{};
    // Split gives one layout per line. "一\n二\n" has two breaks, so it gives three layouts.
    const PanelTextLayout split = text.layout("一\n二\n", black, LineMode::Split);
    EXPECT_EQ(split.lines.size(), 3u);  // the empty line after the last break counts
    EXPECT_EQ(split.measure.lines, 3);
    EXPECT_FALSE(split.measure.empty);
    // OneParagraph keeps a single one-line layout despite the break. AsGiven keeps the break,
    // giving one layout of two lines.
    const PanelTextLayout paragraph = text.layout("一\n二", black, LineMode::OneParagraph);
    ASSERT_EQ(paragraph.lines.size(), 1u);
    EXPECT_EQ(pango_layout_get_line_count(paragraph.lines[0].get()), 1);
    const PanelTextLayout given = text.layout("一\n二", black, LineMode::AsGiven);
    ASSERT_EQ(given.lines.size(), 1u);
    EXPECT_EQ(pango_layout_get_line_count(given.lines[0].get()), 2);
    // An empty text is still one empty line.
    const PanelTextLayout empty = text.layout("", black, LineMode::Split);
    EXPECT_TRUE(empty.measure.empty);
    EXPECT_EQ(empty.measure.lines, 1);
    EXPECT_EQ(empty.measure.width, 0);
    // The widest line's width.
    EXPECT_EQ(text.layout("一\n一二三", black, LineMode::Split).measure.width,
              text.layout("一二三", black, LineMode::Split).measure.width);
}

TEST(PanelTextTest, TextsCarryTheirColourTheInputMethodsLanguageAndAnAlphaOnlyBelowOpaque) {
    PanelText text;
    text.setUp(setup());
    const struct {
        std::uint16_t alpha;
        bool alphaAttribute;
    } cases[] = {{0xFFFF, false}, {0xFF00, false}, {0xFEFF, true}, {39321, true}};
    // Only the two lower alphas bring an alpha attribute: 0xFFFF and 0xFF00 get none, while 0xFEFF
    // and the dimmed 39321 get one carrying their exact value.
    for (const auto& c : cases) {
        const PanelTextLayout laidOut =
            text.layout("你好", {0x1111, 0x2222, 0x3333, c.alpha}, LineMode::Split);
        PangoLayout* layout = laidOut.lines[0].get();
        const auto* foreground =
            reinterpret_cast<const PangoAttrColor*>(attributeOf(layout, PANGO_ATTR_FOREGROUND));
        ASSERT_NE(foreground, nullptr);
        EXPECT_EQ(foreground->color.red, 0x1111);
        EXPECT_EQ(foreground->color.blue, 0x3333);
        const auto* alpha =
            reinterpret_cast<const PangoAttrInt*>(attributeOf(layout, PANGO_ATTR_FOREGROUND_ALPHA));
        EXPECT_EQ(alpha != nullptr, c.alphaAttribute) << c.alpha;
        if (alpha != nullptr) {
            EXPECT_EQ(alpha->value, c.alpha);
        }
        const auto* language =
            reinterpret_cast<const PangoAttrLanguage*>(attributeOf(layout, PANGO_ATTR_LANGUAGE));
        ASSERT_NE(language, nullptr);
        // Pango gives the language back in its own form, so zh_CN reads as "zh-cn".
        EXPECT_STREQ(pango_language_to_string(language->value), "zh-cn");
    }
    PanelText::Setup noLanguage = setup();
    noLanguage.textLanguage.clear();
    // With the text language cleared no language attribute is added. The default colour brings no
    // alpha attribute, so the foreground colour is the only attribute left.
    text.setUp(noLanguage);
    const PanelTextLayout plain = text.layout("x", {}, LineMode::Split);
    EXPECT_EQ(attributeTypes(plain.lines[0].get()), std::vector{PANGO_ATTR_FOREGROUND});
}

TEST(PanelTextTest, LabelsAndCommentsOf51TakeTheirFactorOfTheFontsSize) {
    PanelText text;
    text.setUp(setup());
    const PanelTextLayout whole = text.layout("1. 你好", {}, LineMode::Split);
    // The fourth argument is a percentage of the font's size. 100 gives the same width and height
    // as leaving it out, while 50 shrinks both.
    const PanelTextLayout half = text.layout("1. 你好", {}, LineMode::Split, 50);
    const PanelTextLayout same = text.layout("1. 你好", {}, LineMode::Split, 100);
    EXPECT_EQ(whole.measure.fontHeight, text.fontHeight());
    EXPECT_EQ(same.measure.fontHeight, text.fontHeight());
    EXPECT_EQ(same.measure.width, whole.measure.width);
    // Both are bounded by two thirds of the full size rather than an exact half.
    EXPECT_LT(half.measure.fontHeight, whole.measure.fontHeight * 2 / 3);
    EXPECT_LT(half.measure.width, whole.measure.width * 2 / 3);
    // 5.1 sets the size in points, even of a font given in pixels: 20 pixels become 20 points.
    PanelText::Setup pixels = setup();
    pixels.font = "Sans 20px";
    text.setUp(pixels);
    const int panelHeight = text.fontHeight();
    // Taken as 20 points at 96 dpi, the font is 20 × 96 / 72 ≈ 26.7 pixels, a third more than 20
    // pixels. So a 100% label must come out taller than five fourths of the panel font's height.
    EXPECT_GT(text.layout("1. ", {}, LineMode::Split, 100).measure.fontHeight, panelHeight * 5 / 4);
}

TEST(PanelTextTest, TheFontDpiScalesTheText) {
    PanelText text;
    text.setUp(setup());
    const int at96 = text.fontHeight();
    PanelText::Setup doubled = setup();
    doubled.dpi = 192;
    text.setUp(doubled);
    // Going from 96 to 192 dpi doubles the font height, with 2 pixels allowed either way for
    // rounding.
    EXPECT_NEAR(text.fontHeight(), 2 * at96, 2);
}

TEST(PanelTextTest, TheCursorStandsAfterTheTextItFollows) {
    PanelText text;
    text.setUp(setup());
    const PanelTextLayout preedit = text.layout("ni hao", {}, LineMode::OneParagraph);
    EXPECT_EQ(PanelText::cursorX(preedit, 0), 0.0);
    // Index 6 is the end of the six-character "ni hao", so the cursor stands at the layout's right
    // edge, within a pixel.
    EXPECT_NEAR(PanelText::cursorX(preedit, 6), preedit.measure.width, 1.0);
}

// A text drawn at (7, 3) under a scale.
SurfacePtr drawnText(FcitxVersion version, double scale) {
    PanelText text;
    text.setUp(setup(version));
    const PanelTextLayout laidOut =
        text.layout("Nihao, 你好 mmm iii", {0, 0, 0, 0xFFFF}, LineMode::Split);
    // Both versions draw the same black, opaque text on same-sized ARGB32 surfaces, so any
    // difference between two drawings comes from where the text starts.
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40));
    CairoPtr cr(cairo_create(surface.get()));
    // The scale is applied before drawing, so at 1.5 the start (7, 3) becomes (10.5, 4.5) in
    // device pixels.
    cairo_scale(cr.get(), scale, scale);
    text.draw(cr.get(), laidOut, {7, 3}, laidOut.measure.fontHeight);
    cairo_surface_flush(surface.get());
    return surface;
}

// The sum of the differences of two drawings' bytes.
long difference(cairo_surface_t* a, cairo_surface_t* b) {
    // Every byte of the rows is counted, stride padding included, so a and b must share format,
    // size and stride, as drawnText's surfaces do.
    const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(a)) *
                              std::size_t(cairo_image_surface_get_height(a));
    long sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        sum += std::abs(int(cairo_image_surface_get_data(a)[i]) -
                        int(cairo_image_surface_get_data(b)[i]));
    }
    return sum;
}

TEST(PanelTextTest, In51TextStartsOnAWholeDevicePixel) {
    // At 1.5, (7, 3) falls between device pixels and 5.1 moves the start onto one, which moves
    // the glyphs after it; on whole pixels there is nothing to move.
    EXPECT_GT(difference(drawnText(FcitxVersion::V5_1, 1.5).get(),
                         drawnText(FcitxVersion::V5_0, 1.5).get()),
              0);
    EXPECT_EQ(
        difference(drawnText(FcitxVersion::V5_1, 1).get(), drawnText(FcitxVersion::V5_0, 1).get()),
        0);
}

// LC_ALL takes precedence, then LC_CTYPE, then LANG, and an empty LC_ALL counts as unset. The full
// locale name, encoding included, is returned, and "C" when none is set.
TEST(PanelTextTest, TheContextLanguageIsTheLocales) {
    const struct {
        const char *all, *ctype, *lang, *expected;
    } cases[] = {
        {"zh_TW.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "zh_TW.UTF-8"},
        {"", "ja_JP.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {nullptr, nullptr, nullptr, "C"},
    };
    for (const auto& c : cases) {
        testing::ScopedEnvironment environment;
        // All three variables are set or unset explicitly in every case, so no case depends on the
        // previous one or on the machine's own locale.
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", c.all}, std::pair{"LC_CTYPE", c.ctype},
              std::pair{"LANG", c.lang}}) {
            if (value != nullptr) {
                environment.Set(name, value);
            } else {
                environment.Unset(name);
            }
        }
        EXPECT_EQ(localeLanguage(), c.expected);
    }
}

}  // namespace
}  // namespace tandel::fcitx
