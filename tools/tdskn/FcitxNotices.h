// What a skin's Fcitx 5 theme could not hold, as export-fcitx5 and apply-fcitx5 say it.
#pragma once

#include <string>

#include "FcitxThemeExport.h"

namespace tandel::tdskn {

// Where Fcitx 5 keeps the classic UI's settings, as a user finds them.
inline constexpr const char* kClassicUiPath = "~/.config/fcitx5/conf/classicui.conf";

// One line for the notice.
std::string describeNotice(const fcitx::ExportNotice& notice, const fcitx::FcitxTheme& theme);

}  // namespace tandel::tdskn
