// Where a theme goes: its folder, named as Fcitx 5 selects it, in the folder Fcitx 5 reads a
// user's themes from; and writing the theme there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FcitxThemeExport.h"

namespace tandel::fcitx {

// A folder name for a theme of this name: the name without what a single folder name cannot
// hold ("/", control characters, leading and trailing blanks), or "tandel-skin" when nothing
// is left.
std::string plainThemeFolderName(std::string_view name);
// That folder name, with a suffix when Fcitx keeps it for itself or a system theme has it.
std::string themeFolderName(std::string_view name);

// Theme names newer Fcitx versions keep for themselves: "default" and "default-dark" are not
// read as a user's themes, and "plasma" is generated.
bool isReservedThemeName(std::string_view folderName);
// Whether a theme installed for every user ($XDG_DATA_DIRS/fcitx5/themes) has the name: Fcitx
// reads a user's theme of that name over it, the system theme's pictures showing through.
bool isSystemThemeName(std::string_view folderName);
// The folder name with kReservedSuffix appended when Fcitx keeps it for itself or a system
// theme has it.
inline constexpr std::string_view kReservedSuffix = "-tandel";
std::string unreservedThemeName(std::string folderName);

// $XDG_DATA_HOME/fcitx5/themes (~/.local/share/fcitx5/themes); nothing when neither is known.
std::optional<std::filesystem::path> userThemesFolder();
// The system's theme folders that exist, in the order Fcitx looks in them
// ($XDG_DATA_DIRS/fcitx5/themes, /usr/local/share and /usr/share by default).
std::vector<std::filesystem::path> systemThemesFolders();

// The small file the editor leaves in every theme folder it writes, so that it never replaces
// a theme it did not write without asking.
inline constexpr std::string_view kWrittenMark = ".tandel-skin-editor";
// Whether folder holds a theme the editor did not write: it exists, is not empty, and has no
// mark.
bool holdsAnotherTheme(const std::filesystem::path& folder);

enum class WriteResult { Written, Exists, Failed };

// Writes the pictures, theme.conf and the editor's mark into folder, creating it. An existing
// theme.conf is replaced only with replace (else nothing is written and the result is Exists),
// and no file is written over keep (the skin the theme comes from) or outside the folder. Every
// file is replaced durably. why receives the reason of a failure.
WriteResult writeThemeFolder(const FcitxTheme& theme, const std::filesystem::path& folder,
                             bool replace, const std::filesystem::path& keep, std::string* why);

}  // namespace tandel::fcitx
