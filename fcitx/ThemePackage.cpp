/*
 * Builds the publishable archive for a skin's exported Fcitx theme. packageTheme exports the theme
 * and lints it for both versions. It stops on any lint error, or on a picture whose name a package
 * file needs, and then returns the findings and a problem text. Otherwise it draws a preview with
 * the Fcitx view at the lowest version the theme needs and gathers facts for README, LICENSE and
 * Makefile. It then writes every file under one folder into a tar.gz. Each refusal leaves archive
 * empty and problem set, with id and findings filled as far as the run got.
 */
#include "ThemePackage.h"

#include <algorithm>
#include <ctime>

#include "FastPngWriter.h"
#include "FcitxView.h"
#include "PackageTexts.h"
#include "PanelTheme.h"
#include "SkinDocument.h"
#include "TarGzWriter.h"
#include "TextCodec.h"
#include "ThemeFolder.h"

namespace tandel::fcitx {
namespace {

// The preview's backdrop, a light desktop, and the room around and between the panels.
constexpr std::uint32_t kPreviewBackdrop = 0xFFE8E8E8;
constexpr int kPreviewRoom = 16;
// The files the package adds beside the theme's.
constexpr const char* kPackageFiles[] = {"README.md", "preview.png", "LICENSE", "Makefile"};

// picture over the preview at (x, y), straight alpha on opaque pixels.
void compose(const Bitmap& picture, Bitmap& preview, int x, int y) {
    // Each colour channel becomes (picture·alpha + beneath·(255−alpha) + 127)/255, rounded to
    // nearest: red 200 at alpha 128 over 232 gives (25600 + 29464 + 127)/255 = 216. Only three
    // channels are written, so the preview keeps its own opaque alpha. The picture must fit inside
    // the preview at (x, y), since nothing is clipped.
    for (int row = 0; row < picture.height(); ++row) {
        const std::uint8_t* from = picture.row(row);
        std::uint8_t* to = preview.pixel(x, y + row);
        for (int column = 0; column < picture.width(); ++column, from += 4, to += 4) {
            const unsigned alpha = from[3];
            for (int c = 0; c < 3; ++c) {
                to[c] = std::uint8_t((from[c] * alpha + to[c] * (255 - alpha) + 127) / 255);
            }
        }
    }
}

// The panel for "nihao" with the pinyin in it, horizontal above vertical, on a light desktop.
std::optional<std::vector<std::uint8_t>> previewPng(const FcitxTheme& theme, const std::string& id,
                                                    FcitxVersion version, std::string* why) {
    // The panel is loaded from the theme's files under its folder name at the given version. If it
    // cannot be loaded, the preview ends with why as the loader set it.
    const std::optional<PanelTheme> panel = loadPanelTheme(themeFilesOf(theme, id), version, why);
    if (!panel) {
        return std::nullopt;
    }
    PanelContent content = nihaoPanel();
    content.preedit = "ni hao";
    ViewSettings settings;
    settings.font = theme.font.text;
    settings.language = "zh_CN.UTF-8";
    FcitxView view;
    std::vector<Bitmap> panels;
    // One view draws the same content in both orientations, horizontal first. A failed draw ends
    // the preview with why as draw set it.
    for (const bool vertical : {false, true}) {
        settings.vertical = vertical;
        std::optional<ViewPicture> drawn = view.draw(*panel, content, settings, why);
        if (!drawn) {
            return std::nullopt;
        }
        panels.push_back(std::move(drawn->picture));
    }
    // Width is the wider panel plus room on both sides, and height stacks both panels with room
    // above, between and below. For example, panels of 300×40 and 120×200 give 332×288.
    const int width = std::max(panels[0].width(), panels[1].width()) + 2 * kPreviewRoom;
    const int height = panels[0].height() + panels[1].height() + 3 * kPreviewRoom;
    std::optional<Bitmap> preview = Bitmap::create(width, height, kMaxSurfaceSide);
    if (!preview) {
        *why = "the preview is too large to draw";
        return std::nullopt;
    }
    // The backdrop is filled first because compose only mixes the panels into what lies beneath
    // them.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            preview->setArgb(x, y, kPreviewBackdrop);
        }
    }
    compose(panels[0], *preview, kPreviewRoom, kPreviewRoom);
    // The vertical panel sits one room below the horizontal one.
    compose(panels[1], *preview, kPreviewRoom, 2 * kPreviewRoom + panels[0].height());
    std::optional<std::vector<std::uint8_t>> png = writeFastPng(*preview, width, height, false);
    if (!png) {
        *why = "cannot write the preview as PNG";
    }
    return png;
}

// Gives the UTC calendar year of a time in seconds since 1970. tm_year counts from 1900, so 0
// gives 1970.
int yearOf(std::int64_t time) {
    const std::time_t t = std::time_t(time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return utc.tm_year + 1900;
}

}  // namespace

PackageResult packageTheme(const SkinDocument& document, const PackageOptions& options) {
    PackageResult result;
    const std::string name = exportedThemeName(document, options.theme);
    // This one folder name serves as the lint's folder and as the archive's top folder.
    result.id = plainThemeFolderName(name);
    const FcitxTheme theme = exportFcitxTheme(document, options.theme);
    std::optional<std::vector<LintFinding>> findings =
        lintForEveryVersion(theme, result.id, &result.problem);
    if (!findings) {
        return result;
    }
    result.findings = std::move(*findings);
    // Warnings pass, but any error refuses the package while keeping the findings for the user.
    if (hasLintErrors(result.findings)) {
        result.problem = "the lint finds errors in the theme; mend them before publishing it";
        return result;
    }
    ReadmeFacts facts;
    // Each NewerKey finding names a key only 5.1 reads. Any such finding raises the lowest version
    // to 5.1, and its key goes into the README's facts.
    for (const LintFinding& finding : result.findings) {
        if (finding.rule == LintRule::NewerKey) {
            facts.newerKeys.push_back(finding.subject);
        }
    }
    result.lowestVersion = facts.newerKeys.empty() ? FcitxVersion::V5_0 : FcitxVersion::V5_1;
    // A picture named theme.conf, or named like one of the package's own files, would share a path
    // in the archive. Such a theme is refused before anything is drawn.
    for (const ThemeFile& picture : theme.pictures) {
        const std::string& file = picture.name;
        if (file == "theme.conf" ||
            std::find(std::begin(kPackageFiles), std::end(kPackageFiles), file) !=
                std::end(kPackageFiles)) {
            result.problem = "the theme has a picture named " + file + ", which the package "
                             "needs for its own file";
            return result;
        }
    }
    // The preview is drawn at the lowest version, so it shows the theme as the oldest Fcitx it
    // supports does.
    const std::optional<std::vector<std::uint8_t>> preview =
        previewPng(theme, result.id, result.lowestVersion, &result.problem);
    if (!preview) {
        return result;
    }
    const SkinFileHeader& header = document.header;
    facts.name = name;
    facts.author = utf16ToUtf8(fixedText(header.author));
    facts.description = utf16ToUtf8(fixedText(header.description));
    facts.id = result.id;
    facts.fontLine = fontLine(theme);
    facts.vertical = options.theme.vertical;
    facts.lowestVersion = result.lowestVersion;
    facts.licenseId = licenseId(options.license);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    files.emplace_back("theme.conf", text(theme.text));
    for (const ThemeFile& picture : theme.pictures) {
        files.emplace_back(picture.name, picture.bytes);
    }
    files.emplace_back("LICENSE", text(licenseText(options.license, name, facts.author,
                                                   yearOf(options.time))));
    // installed is taken before README, preview and Makefile are added, so the Makefile installs
    // only theme.conf, the pictures and LICENSE.
    std::vector<std::string> installed;
    for (const auto& [file, bytes] : files) {
        installed.push_back(file);
    }
    files.emplace_back("README.md", text(packageReadme(facts)));
    files.emplace_back("preview.png", *preview);
    files.emplace_back("Makefile", text(packageMakefile(result.id, installed)));

    // Every entry is dated options.time, and the folder is added before the files inside it.
    TarGzWriter archive(options.time);
    if (!archive.addFolder(result.id, &result.problem)) {
        return result;
    }
    for (const auto& [file, bytes] : files) {
        if (!archive.addFile(result.id + "/" + file, bytes, &result.problem)) {
            return result;
        }
    }
    // A failing finish leaves archive empty with problem set.
    result.archive = archive.finish(&result.problem);
    return result;
}

}  // namespace tandel::fcitx
