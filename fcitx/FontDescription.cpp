/*
 * Builds and reads the Pango font descriptions used for Font=. fontDescription converts pixels to
 * points at 96 dpi, writes whole points, and puts a comma after the family only when its last word
 * is a Pango style word. readFontDescription splits on blanks, reads the last word as a size in
 * points or "px", and strips trailing style words, noting bold ones. Both rely on isPangoStyleWord
 * and sameWord, which match words the way Pango does.
 */
#include "FontDescription.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tandel::fcitx {
namespace {

// The words of Pango's style, variant, weight, stretch and gravity fields, and "Normal".
constexpr std::array<std::string_view, 48> kStyleWords = {
    "Normal",
    "Roman",
    "Oblique",
    "Italic",
    "Small-Caps",
    "All-Small-Caps",
    "Petite-Caps",
    "All-Petite-Caps",
    "Unicase",
    "Title-Caps",
    "Thin",
    "Ultra-Light",
    "Extra-Light",
    "Light",
    "Semi-Light",
    "Demi-Light",
    "Book",
    "Regular",
    "Medium",
    "Semi-Bold",
    "Demi-Bold",
    "Bold",
    "Ultra-Bold",
    "Extra-Bold",
    "Heavy",
    "Black",
    "Ultra-Heavy",
    "Extra-Heavy",
    "Ultra-Black",
    "Extra-Black",
    "Ultra-Condensed",
    "Extra-Condensed",
    "Condensed",
    "Semi-Condensed",
    "Semi-Expanded",
    "Expanded",
    "Extra-Expanded",
    "Ultra-Expanded",
    "Not-Rotated",
    "South",
    "Upside-Down",
    "North",
    "Rotated-Left",
    "East",
    "Rotated-Right",
    "West",
    "Ultralight",
    "Semibold",
};

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Pango compares field words without regard to case, and a hyphen in its name may be left out.
bool sameWord(std::string_view word, std::string_view name) {
    // Every character of word must be used, and only a hyphen in name may go unmatched. For
    // example, "semibold" matches "Semi-Bold", but "Ultra-light" does not match "Ultralight".
    std::size_t i = 0;
    for (char c : name) {
        if (i < word.size() && lower(word[i]) == lower(c)) {
            ++i;
        } else if (c != '-') {
            return false;
        }
    }
    return i == word.size();
}

std::string pointsText(double points) {
    char text[16];
    // The size is printed with two decimals, then trailing zeros and a bare point are dropped:
    // 9.75 stays "9.75", and 12.00 becomes "12".
    std::snprintf(text, sizeof text, "%.2f", points);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

}  // namespace

bool isPangoStyleWord(std::string_view word) {
    return std::any_of(kStyleWords.begin(), kStyleWords.end(),
                       [&](std::string_view name) { return sameWord(word, name); });
}

FontDescription fontDescription(std::string family, bool bold, int pixels) {
    // A comma ends Pango's family list; the family's own commas would end it early.
    std::replace(family.begin(), family.end(), ',', ' ');
    const auto end = family.find_last_not_of(' ');
    family.erase(end == std::string::npos ? 0 : end + 1);
    const auto start = family.find_last_of(' ');
    const std::string_view lastWord =
        std::string_view(family).substr(start == std::string::npos ? 0 : start + 1);
    FontDescription d;
    // At 96 dpi one pixel is 0.75 points. For example, 20 pixels is 15 points, and 13 pixels is
    // 9.75 points, written as 10 so that rounded() is true. The max keeps the size at least 1.
    const double points = pixels * 0.75;
    d.exactPoints = pointsText(points);
    d.points = std::max(1, int(std::lround(points)));
    // With "Arial Black", bold, at 20 pixels, the last word "Black" is a style word, so the text
    // is "Arial Black, Bold 15". An empty family gets no separator.
    const std::string afterFamily = family.empty() ? "" : isPangoStyleWord(lastWord) ? ", " : " ";
    d.text = family + afterFamily + (bold ? "Bold " : "") + std::to_string(d.points);
    return d;
}

std::optional<ReadFont> readFontDescription(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    if (words.empty()) {
        return std::nullopt;
    }
    // The last word is the size. Points are converted at 96/72, so "Sans 10" gives 13.33, rounded
    // to 13 pixels. from_chars must consume the whole word.
    std::string_view size = words.back();
    words.pop_back();
    const bool inPixels = size.ends_with("px");
    if (inPixels) {
        size.remove_suffix(2);
    }
    double value = 0;
    const char* end = size.data() + size.size();
    if (size.empty() || std::from_chars(size.data(), end, value).ptr != end) {
        return std::nullopt;
    }
    const long pixels = std::lround(inPixels ? value : value * 96 / 72);
    if (pixels < 1 || pixels > 999) {
        return std::nullopt;
    }
    ReadFont font;
    font.pixels = int(pixels);
    // Style words end the family; a comma may end it before them.
    while (!words.empty() && isPangoStyleWord(words.back())) {
        const std::string_view word = words.back();
        font.bold = font.bold || sameWord(word, "Bold") || sameWord(word, "Semi-Bold") ||
                    sameWord(word, "Demi-Bold") || sameWord(word, "Semibold") ||
                    sameWord(word, "Ultra-Bold") || sameWord(word, "Extra-Bold") ||
                    sameWord(word, "Heavy") || sameWord(word, "Black");
        words.pop_back();
        if (words.empty() || words.back().ends_with(',')) {
            break;
        }
    }
    for (std::string_view word : words) {
        font.family += (font.family.empty() ? "" : " ") + std::string(word);
    }
    while (!font.family.empty() && (font.family.back() == ',' || font.family.back() == ' ')) {
        font.family.pop_back();
    }
    return font;
}

}  // namespace tandel::fcitx
