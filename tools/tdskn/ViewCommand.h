// tdskn render-fcitx5: a skin or a Fcitx 5 theme folder drawn by the Fcitx 5 view.
#pragma once

#include <string>
#include <vector>

namespace tandel::tdskn {

int runRenderFcitx5(const std::vector<std::string>& args);

}  // namespace tandel::tdskn
