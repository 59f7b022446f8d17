#include "ExportCommand.h"

#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "FcitxThemeExport.h"
#include "SkinSource.h"
#include "ThemeFolder.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

constexpr const char* kClassicUi = "~/.config/fcitx5/conf/classicui.conf";
constexpr const char* kFcitxConfig = "~/.config/fcitx5/config";

std::string partName(ThemePart part) {
    switch (part) {
        case ThemePart::Background: return "the window background";
        case ThemePart::PrevPage: return "the previous-page button";
        case ThemePart::NextPage: return "the next-page button";
        case ThemePart::Overlay: return "the custom picture";
        case ThemePart::Highlight: return "the focused-candidate picture";
    }
    return {};
}

std::string describe(const ExportNotice& n, const FcitxTheme& theme) {
    switch (n.kind) {
        case NoticeKind::StatusBar: return "not exported: the status bar (a theme has none)";
        case NoticeKind::CustomPicture:
            return "not exported: custom picture " + std::to_string(n.number) +
                   " (a theme holds one overlay picture, the first custom picture)";
        case NoticeKind::Toolbox: return "not exported: the toolbox";
        case NoticeKind::SplitLine: return "not exported: the split line";
        case NoticeKind::PinyinColour:
            return "the pinyin string's colour " + n.detail +
                   " is the theme's HighlightColor: Fcitx 5 shows it where the input method "
                   "marks the pinyin (Rime marks all of it), else the candidates' NormalColor";
        case NoticeKind::Font:
            return "not exported: the font, which Fcitx 5 takes from classicui.conf; for the "
                   "candidates' " +
                   theme.skinFace + " of " + std::to_string(theme.skinFontPixels) + " pixels put " +
                   fontLine(theme) + " into " + kClassicUi;
        case NoticeKind::FontRounded:
            return "the font's " + n.detail + " points are written as " + std::to_string(n.number) +
                   ": Fcitx 5's settings take whole points";
        case NoticeKind::PinyinGap:
            return "not exported: the gap of " + std::to_string(n.width) +
                   " pixels between the pinyin string and the candidates (Fcitx 5 leaves " +
                   std::to_string(n.height) + ")";
        case NoticeKind::StackedPageButtons:
            return "not exported: the page buttons one above the other (Fcitx 5 puts them side "
                   "by side)";
        case NoticeKind::CursorColour:
            return "not exported: the cursor's colour " + n.detail +
                   " (Fcitx 5 draws it in the candidates' NormalColor)";
        case NoticeKind::CaretOffset:
            return "not exported: the window's offset of " + std::to_string(n.width) + ", " +
                   std::to_string(n.height) + " pixels from the caret";
        case NoticeKind::Tiled:
            return "the window background tiles, which Fcitx 5 cannot: written tiled to " +
                   std::to_string(n.width) + " x " + std::to_string(n.height) +
                   " pixels, stretched beyond that";
        case NoticeKind::Animated:
            return partName(n.part) + " is animated: exported its first frame";
        case NoticeKind::Undrawable:
            return "not exported: " + partName(n.part) + " (" + n.detail + ")";
    }
    return {};
}

}  // namespace

int runExportFcitx5(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {"--name"}, {"--vertical", "--force"});
    if (!a.error.empty()) {
        return usageError("export-fcitx5", a.error);
    }
    if (a.positional.size() != 2) {
        return usageError("export-fcitx5", "expected a skin file and a folder");
    }
    SkinDocument document;
    if (std::string problem = loadSkinSource(a, document); !problem.empty()) {
        return fail(problem);
    }
    ExportOptions options;
    options.vertical = a.options.contains("--vertical");
    if (auto name = a.options.find("--name"); name != a.options.end()) {
        options.name = name->second;
    }
    const FcitxTheme theme = exportFcitxTheme(document, options);

    fs::path folder = fs::absolute(a.positional[1]).lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    const std::string asked = folder.filename().string();
    if (isReservedThemeName(asked)) {
        folder.replace_filename(unreservedThemeName(asked));
        std::cerr << "Fcitx 5 keeps the theme name " << asked
                  << " for itself: writing the theme as " << folder.filename().string() << "\n";
    }
    std::string why;
    switch (writeThemeFolder(theme, folder, a.options.contains("--force"), a.positional[0], &why)) {
        case WriteResult::Exists:
            return fail((folder / "theme.conf").string() + " exists; add --force to replace it");
        case WriteResult::Failed: return fail(why);
        case WriteResult::Written: break;
    }
    for (const ExportNotice& notice : theme.notices) {
        std::cerr << describe(notice, theme) << "\n";
    }
    const std::string name = folder.filename().string();
    std::cout << "wrote " << folder.string() << ": theme.conf and " << theme.pictures.size()
              << " pictures\n";
    const std::optional<fs::path> themes = userThemesFolder();
    if (!themes || folder.parent_path() != themes->lexically_normal()) {
        std::cout << "Fcitx 5 reads a user's themes from ~/.local/share/fcitx5/themes: put the "
                     "folder there\n";
    }
    std::cout << "select it with Theme=" << escapeValue(name)
              << (options.vertical ? " and Vertical Candidate List=True" : "") << " in "
              << kClassicUi << "; with " << darkThemeLine(name)
              << " there, Fcitx 5.1 and later keep it when the desktop is in dark mode\n";
    std::cout << "put " << kPreeditLine << " under [Behavior] in " << kFcitxConfig
              << ": else the pinyin string is shown in the application and the window loses "
                 "the skin's line of pinyin\n";
    return 0;
}

}  // namespace tandel::tdskn
