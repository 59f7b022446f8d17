// tdskn lint: what Fcitx 5 does with a skin's theme or a theme folder that the author did not
// mean, and how to mend it.
#pragma once

#include <string>
#include <vector>

namespace tandel::tdskn {

int runLint(const std::vector<std::string>& args);

}  // namespace tandel::tdskn
