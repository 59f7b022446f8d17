// The font as classicui.conf's Font= takes it: a Pango font description that Qt-side readers
// (fcitx5-qt, fcitx5-configtool) also read. They split it on blanks and take the last word as
// a whole number of points, so the size is written in whole points and the family is ended by a
// comma only where Pango would otherwise read the family's last word as a style.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandel::fcitx {

struct FontDescription {
    std::string text;         // "AR PL UMing CN 12", "Arial Black, Bold 15"
    int points = 0;           // the whole points written
    std::string exactPoints;  // the size in points before rounding, "9.75"
    bool rounded() const { return std::to_string(points) != exactPoints; }
};

// family at pixels pixels (96 dots per inch), bold or not.
FontDescription fontDescription(std::string family, bool bold, int pixels);

// A font description read back: "Sans 10", "Noto Sans CJK SC, Bold 12", "Sans 16px".
struct ReadFont {
    std::string family;  // UTF-8; empty when the description names none
    bool bold = false;
    int pixels = 0;  // at 96 dots per inch
};
// Nothing when the description ends in no size, or a size outside 1..999 pixels.
std::optional<ReadFont> readFontDescription(std::string_view text);

// Whether Pango reads word as a style, weight, variant, stretch or gravity word.
bool isPangoStyleWord(std::string_view word);

}  // namespace tandel::fcitx
