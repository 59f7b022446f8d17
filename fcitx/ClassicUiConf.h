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
// after the last key outside the sections, and every other line stays as it is. With dark,
// DarkTheme=<folderName> is set the same way.
std::string selectThemeInText(std::string_view text, std::string_view folderName, bool vertical,
                              bool dark = false);
// The same for the light theme, the dark theme, or both: Theme and DarkTheme as asked.
std::string selectThemeInText(std::string_view text, std::string_view folderName, bool vertical,
                              bool light, bool dark);

// Whether the text asks Fcitx 5.1 to follow the desktop's dark mode (UseDarkTheme=True): it then
// shows DarkTheme on a dark desktop.
bool followsDarkMode(std::string_view text);

// The file is larger than that, it is no settings file of Fcitx 5's.
inline constexpr std::size_t kClassicUiConfLimit = std::size_t(1) << 20;

// Fcitx's panel font when classicui.conf names none.
inline constexpr std::string_view kDefaultPanelFont = "Sans 10";

// The Font= of the file as the version reads it: the font description of Fcitx 5's panel.
// Nothing when the file is missing, unreadable or not UTF-8, or sets no font.
std::optional<std::string> classicUiFont(const std::filesystem::path& conf, FcitxVersion version);

// The user's classicui.conf, read and found writable before anything is changed. A symbolic link
// is followed: the file it points to is the one rewritten, keeping its mode.
class ClassicUiConf {
public:
    // Nothing, with the reason, when the file cannot be read, or neither it nor a new file in
    // its folder could be written. A file that does not exist yet reads as empty.
    static std::optional<ClassicUiConf> open(const std::filesystem::path& conf, std::string* why);

    const std::string& text() const { return text_; }
    const std::filesystem::path& target() const { return target_; }
    bool existed() const { return existed_; }

    // Replaces the file durably with text.
    bool write(std::string_view text, std::string* why) const;

private:
    std::filesystem::path target_;
    std::string text_;
    bool existed_ = false;
};

// Selects the theme in the file, which need not exist yet, and replaces it durably; with
// UseDarkTheme=True in it, the dark theme too. why receives the reason of a failure (an
// unreadable or oversized file is left as it is). dark, when given, learns whether DarkTheme
// was set.
bool selectTheme(const std::filesystem::path& conf, std::string_view folderName, bool vertical,
                 std::string* why, bool* dark = nullptr);

}  // namespace tandel::fcitx
