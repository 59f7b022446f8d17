// A Fcitx 5 theme made ready for the Fcitx 5 view: theme.conf read as the chosen version reads
// it, and the input panel's pictures loaded, once for every drawing of it.
#pragma once

#include <optional>
#include <string>

#include "FcitxValues.h"
#include "PanelPictures.h"
#include "ThemeConfig.h"
#include "ThemeFiles.h"

namespace tandel::fcitx {

struct PanelTheme {
    FcitxVersion version = FcitxVersion::V5_1;
    ThemeConfig config;
    PanelPictures pictures;
};

// The theme in files as version reads it. Nothing, with the reason, when there is no theme.conf,
// it is not UTF-8, or it gives the input panel a margin, offset or border no window could hold.
std::optional<PanelTheme> loadPanelTheme(const ThemeFiles& files, FcitxVersion version,
                                         std::string* why);

}  // namespace tandel::fcitx
