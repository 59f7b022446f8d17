// tdskn package-fcitx5: a skin's theme as a tar.gz package for Fcitx 5 users.
#pragma once

#include <string>
#include <vector>

namespace tandel::tdskn {

int runPackageFcitx5(const std::vector<std::string>& args);

}  // namespace tandel::tdskn
