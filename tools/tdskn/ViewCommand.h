// tdskn render-fcitx5: a skin or a Fcitx 5 theme folder drawn by the Fcitx 5 view; and how the
// commands that look at a theme as Fcitx shows it choose the version and the font.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FcitxValues.h"

namespace tandel::tdskn {

int runRenderFcitx5(const std::vector<std::string>& args);

// The Fcitx version whose rules apply: --fcitx's, else the installed Fcitx 5's, else 5.1;
// nothing when --fcitx names no version.
std::optional<fcitx::FcitxVersion> fcitxVersionOf(const Arguments& a);
// The panel's font: --font, else Font= in the user's classicui.conf, else Fcitx's Sans 10.
std::string panelFontOf(const Arguments& a, fcitx::FcitxVersion version);

}  // namespace tandel::tdskn
