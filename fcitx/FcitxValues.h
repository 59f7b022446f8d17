// Values of Fcitx 5's settings files read the way Fcitx 5 reads them (fcitx-utils/color.cpp,
// fcitx-config/marshallfunction.cpp, fcitx-config/enum.h), in the two versions that read them
// differently: Debian 12's 5.0 and 5.1 (as its latest releases read them).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandel::fcitx {

enum class FcitxVersion { V5_0, V5_1 };

// "5.0" or "5.1".
std::string_view versionName(FcitxVersion version);
std::optional<FcitxVersion> versionNamed(std::string_view name);

// The version of the Fcitx 5 installed on this machine, from its core library's file name;
// nothing when none is found.
std::optional<FcitxVersion> installedFcitxVersion();
// The installed version, else 5.1, looked up once.
FcitxVersion defaultFcitxVersion();

// A colour with straight alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Fcitx's Color from a string: blanks before "#" and six or eight hexadecimal digits, anything
// after them ignored; or three decimal numbers (the first three of "r g b a"), each clamped to
// 255, opaque. A NUL ends the text, as in Fcitx's C string.
std::optional<Rgba> readFcitxColour(std::string_view text);
// "#rrggbbaa".
std::string fcitxColourText(Rgba colour);

// An int as the version reads it: 5.0's std::stoi (blanks and a sign before the digits,
// anything after them ignored), 5.1's std::from_chars (digits at the start, anything after
// them ignored). "12px" is 12 in both.
std::optional<int> readFcitxInt(std::string_view text, FcitxVersion version);

// A bool: exactly "True" or "False".
std::optional<bool> readFcitxBool(std::string_view text);

// The names of an enum as Fcitx writes them; a value is read by exact comparison.
inline constexpr std::array<std::string_view, 9> kGravityNames = {
    "Top Left",     "Top Center",  "Top Right",     "Center Left", "Center",
    "Center Right", "Bottom Left", "Bottom Center", "Bottom Right"};
// PageButtonAlignment (5.1).
inline constexpr std::array<std::string_view, 5> kPageButtonAlignmentNames = {
    "Top", "First Candidate", "Center", "Last Candidate", "Bottom"};
// AccentColorField (5.1).
inline constexpr std::array<std::string_view, 10> kColorFieldNames = {
    "Input Panel Background",
    "Input Panel Border",
    "Input Panel Highlight Candidate Background",
    "Input Panel Highlight Candidate Border",
    "Input Panel Highlight",
    "Menu Background",
    "Menu Border",
    "Menu Selected Item Background",
    "Menu Selected Item Border",
    "Menu Separator"};

template <std::size_t N>
std::optional<int> readFcitxEnum(std::string_view text,
                                 const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return int(i);
        }
    }
    return std::nullopt;
}

}  // namespace tandel::fcitx
