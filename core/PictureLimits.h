// The largest picture the editor takes into a skin.
#pragma once

namespace tandel {

inline constexpr int kMaxPictureWidth = 800;
inline constexpr int kMaxPictureHeight = 600;

}  // namespace tandel
