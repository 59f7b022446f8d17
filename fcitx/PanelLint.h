// The lint's rules on the panel as the Fcitx 5 view draws it: text the window cuts, candidate
// text too faint on what lies behind it, a focused candidate drawn as the others, an overlay
// the panel cuts.
#pragma once

#include <string>
#include <vector>

#include "FcitxView.h"
#include "ThemeLint.h"

namespace tandel::fcitx {

// Checks the pinyin "nihao" panel, with the pinyin in the application and in the panel, in
// both orientations. False, with the reason, when the view cannot draw it.
bool lintPanel(const PanelTheme& theme, const ViewSettings& settings,
               std::vector<LintFinding>& findings, std::string* why);

}  // namespace tandel::fcitx
