// tdskn export-fcitx5: a skin's candidate window as a Fcitx 5 theme.
#pragma once

#include <string>
#include <vector>

namespace tandel::tdskn {

int runExportFcitx5(const std::vector<std::string>& args);

}  // namespace tandel::tdskn
