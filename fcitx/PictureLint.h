// The lint's picture rules: the pictures a theme names as Fcitx 5 reads them (ThemeImage of
// src/ui/classic/theme.cpp), and the nine-grids it stretches them by (paintTile).
#pragma once

#include <vector>

#include "ThemeConfig.h"
#include "ThemeFiles.h"
#include "ThemeLint.h"

namespace tandel::fcitx {

void lintPictures(const ThemeFiles& files, const ThemeConfig& config,
                  std::vector<LintFinding>& findings);

}  // namespace tandel::fcitx
