#include "FontDescription.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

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

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Pango compares field words without regard to case, and a hyphen in its name may be left out.
bool sameWord(std::string_view word, std::string_view name) {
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
    const double points = pixels * 0.75;
    d.exactPoints = pointsText(points);
    d.points = std::max(1, int(std::lround(points)));
    const std::string afterFamily = family.empty() ? "" : isPangoStyleWord(lastWord) ? ", " : " ";
    d.text = family + afterFamily + (bold ? "Bold " : "") + std::to_string(d.points);
    return d;
}

}  // namespace tandel::fcitx
