// tdskn apply-fcitx5: a skin's candidate window installed and selected as the user's Fcitx 5
// theme, and shown at once by a running Fcitx 5.
#pragma once

#include <string>
#include <vector>

namespace tandel::tdskn {

int runApplyFcitx5(const std::vector<std::string>& args);

}  // namespace tandel::tdskn
