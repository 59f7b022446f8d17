// Every key of a Fcitx 5 classic UI theme (src/ui/classic/theme.h): its path in theme.conf, the
// kind of value, Fcitx's default, its bounds, the version that first reads it and Fcitx's own
// label. The reading of a theme, the Fcitx-only settings and the checks all go by this one list.
#pragma once

#include <span>
#include <string_view>

#include "FcitxValues.h"

namespace tandel::fcitx {

enum class ValueKind {
    Int,            // a whole number within min..max
    Bool,           // True or False
    Colour,         // Fcitx's Color
    OptionalColour, // std::optional<Color>: read from "<path>/Value", absent means none
    Text,           // a string taken as it stands (a picture's name, the author)
    LocalisedText,  // I18NString: the plain key and "<key>[locale]" beside it
    Gravity,        // kGravityNames
    PageButtonAlignment,  // kPageButtonAlignmentNames
    ColorFieldList,       // "<path>/0", "<path>/1", ... of kColorFieldNames
};

struct ThemeKey {
    std::string_view path;      // "InputPanel/TextMargin/Left"
    ValueKind kind;
    std::string_view fallback;  // Fcitx's default, as text ("" for none)
    int min = 0, max = 0;       // Int only
    FcitxVersion since = FcitxVersion::V5_0;
    std::string_view label;     // Fcitx's own label of the option ("Margin Left")
};

// Every key, in the order of Fcitx's configuration form.
std::span<const ThemeKey> themeKeys();
// The key at path, or null.
const ThemeKey* themeKey(std::string_view path);

}  // namespace tandel::fcitx
