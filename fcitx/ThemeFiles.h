// The files of a Fcitx 5 theme by the names theme.conf gives them: a theme folder on disk, or a
// theme held in memory (an export that is only looked at). Theme folders come from strangers, so
// the folder reads nothing but regular files, and nothing outside the folder but what a symbolic
// link inside it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandel::fcitx {

// More than any theme.conf holds.
inline constexpr std::size_t kThemeConfLimit = std::size_t(1) << 20;
// More than any picture the editor takes (800 x 600) can need.
inline constexpr std::size_t kThemePictureLimit = std::size_t(64) << 20;

class ThemeFiles {
public:
    virtual ~ThemeFiles() = default;
    // The file's bytes, or nothing with the reason.
    virtual std::optional<std::vector<std::uint8_t>> read(std::string_view name,
                                                          std::size_t limit,
                                                          std::string* why) const = 0;
    // What the theme is called where it is (the folder's name), for messages and defaults.
    virtual std::string label() const = 0;
};

// A name as Fcitx opens it: the path ends at a NUL, as the C string it is opened by. Nothing
// when it is empty, absolute, or climbs out of the theme's folder.
std::optional<std::filesystem::path> themeRelativeName(std::string_view name);

class FolderThemeFiles : public ThemeFiles {
public:
    explicit FolderThemeFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::uint8_t>> read(std::string_view name, std::size_t limit,
                                                  std::string* why) const override;
    std::string label() const override;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

class MemoryThemeFiles : public ThemeFiles {
public:
    explicit MemoryThemeFiles(std::string label = "theme") : label_(std::move(label)) {}
    void add(std::string name, std::vector<std::uint8_t> bytes);
    std::optional<std::vector<std::uint8_t>> read(std::string_view name, std::size_t limit,
                                                  std::string* why) const override;
    std::string label() const override { return label_; }

private:
    std::string label_;
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

struct FcitxTheme;
// An exported theme's theme.conf and pictures, to look at without writing them.
MemoryThemeFiles themeFilesOf(const FcitxTheme& theme, std::string label);

}  // namespace tandel::fcitx
