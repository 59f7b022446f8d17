// The pictures of Fcitx 5's menu: the check mark of a checked item and the arrow of an item with
// a submenu. Given only a colour, Fcitx's X11 menu fills their whole 20 x 20 box with it, so a
// theme draws them as pictures, as Fcitx's default theme does.
#pragma once

#include <cstdint>
#include <optional>

#include "Bitmap.h"

namespace tandel::fcitx {

inline constexpr int kCheckMarkSide = 24;
inline constexpr int kArrowWidth = 6;
inline constexpr int kArrowHeight = 12;

// A check mark in colour (0xRRGGBB) on transparent pixels, kCheckMarkSide square.
std::optional<Bitmap> checkMarkPicture(std::uint32_t rgb);
// A triangle pointing right in colour, kArrowWidth x kArrowHeight.
std::optional<Bitmap> arrowPicture(std::uint32_t rgb);

}  // namespace tandel::fcitx
