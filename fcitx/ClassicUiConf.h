// classicui.conf, where Fcitx 5's classic UI keeps the user's choices: selecting a theme there
// without disturbing anything else the user or Fcitx 5 wrote into it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "FcitxValues.h"

namespace tandel::fcitx {

// $XDG_CONFIG_HOME/fcitx5/conf/classicui.conf (~/.config/...); nothing when neither is known.
std::optional<std::filesystem::path> classicUiConfPath();

// The text with Theme=<folderName> and Vertical Candidate List=True (or False) set as Fcitx 5's
// reader takes them: keys outside every section, compared exactly. Each such line is rewritten
// in place (Fcitx takes the last of equal keys, so every one of them), a missing key is added
// after the last key outside the sections, and every other line stays as it is.
std::string selectThemeInText(std::string_view text, std::string_view folderName, bool vertical);

// The file is larger than that, it is no settings file of Fcitx 5's.
inline constexpr std::size_t kClassicUiConfLimit = std::size_t(1) << 20;

// Fcitx's panel font when classicui.conf names none.
inline constexpr std::string_view kDefaultPanelFont = "Sans 10";

// The Font= of the file as the version reads it: the font description of Fcitx 5's panel.
// Nothing when the file is missing, unreadable or not UTF-8, or sets no font.
std::optional<std::string> classicUiFont(const std::filesystem::path& conf, FcitxVersion version);

// Selects the theme in the file, which need not exist yet, and replaces it durably. why
// receives the reason of a failure (an unreadable or oversized file is left as it is).
bool selectTheme(const std::filesystem::path& conf, std::string_view folderName, bool vertical,
                 std::string* why);

}  // namespace tandel::fcitx
