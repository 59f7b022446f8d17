// tdskn import-fcitx5: a Fcitx 5 theme folder as a new skin.
#pragma once

#include <string>
#include <vector>

namespace tandel::tdskn {

int runImportFcitx5(const std::vector<std::string>& args);

}  // namespace tandel::tdskn
