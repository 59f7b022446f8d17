/*
 * Draws a skin or a Fcitx 5 theme folder the way the Fcitx 5 view shows it and writes the result
 * as a PNG. runRenderFcitx5 checks the arguments, then fills the panel content and view settings
 * from the options, reports the first problem among them as a usage error, and only then reads the
 * theme. A folder is read directly; a skin file is exported to a theme in memory. Before drawing,
 * the output path is compared with every input the drawing reads, so the command cannot write over
 * its own sources. fcitxVersionOf and panelFontOf are shared with the other commands that show a
 * theme as Fcitx would.
 */
#include "ViewCommand.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "ClassicUiConf.h"
#include "CommandLine.h"
#include "DurableFile.h"
#include "ExportCommand.h"
#include "FastPngWriter.h"
#include "FcitxView.h"
#include "SkinSource.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

// The command name shown in this command's usage errors.
constexpr const char* kCommand = "render-fcitx5";

// Parses the whole text as a T within least..most inclusive. from_chars takes no leading spaces or
// '+', and any trailing character leaves stop short of end, so "3x" and " 3" both fail. The bounds
// are written as !(value >= least) so that a NaN, which fails every comparison, is refused as
// well.
template <typename T>
std::optional<T> numberIn(const std::string& text, T least, T most) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !(value >= least) ||
        !(value <= most)) {
        return std::nullopt;
    }
    return value;
}

// The panel's content from the options; the problem, or empty.
std::string readContent(const Arguments& a, PanelContent& content) {
    // Candidates are split on whitespace, so "--candidates \"你 好 吗\"" gives three, and a quoted
    // phrase cannot hold a space.
    if (auto candidates = a.options.find("--candidates"); candidates != a.options.end()) {
        std::vector<std::string> texts;
        std::istringstream words(candidates->second);
        for (std::string word; words >> word;) {
            texts.push_back(word);
        }
        content.candidates = numberedCandidates(texts);
    }
    // This runs after --candidates, so the upper bound is the new count, or the count in the
    // default panel when --candidates is absent. The option counts from 1 and the content from 0:
    // with three candidates "2" is stored as 1, and "0" becomes -1 for no highlight.
    if (auto highlight = a.options.find("--highlight"); highlight != a.options.end()) {
        const std::optional<int> n = numberIn(highlight->second, 0, int(content.candidates.size()));
        if (!n) {
            return "--highlight takes 1 to the number of candidates (" +
                   std::to_string(content.candidates.size()) + "), or 0 for none";
        }
        content.highlight = *n - 1;
    }
    // first shows only a next arrow, last shows only a previous arrow, and middle shows both.
    if (auto page = a.options.find("--page"); page != a.options.end()) {
        if (page->second != "first" && page->second != "middle" && page->second != "last") {
            return "--page takes first, middle or last";
        }
        content.hasPrev = page->second != "first";
        content.hasNext = page->second != "last";
    }
    if (auto preedit = a.options.find("--preedit"); preedit != a.options.end()) {
        content.preedit = preedit->second;
    }
    if (auto aux = a.options.find("--aux"); aux != a.options.end()) {
        content.aux = aux->second;
    }
    return {};
}

// How Fcitx is set up: the options, else the user's classicui.conf, else Fcitx's defaults.
std::string readSettings(const Arguments& a, FcitxVersion version, ViewSettings& settings) {
    settings.vertical = a.options.contains("--vertical");
    settings.font = panelFontOf(a, version);
    // The range matches the one applyDpiOption enforces. The value set here is the view's own DPI.
    if (auto dpi = a.options.find("--dpi"); dpi != a.options.end()) {
        const std::optional<int> n = numberIn(dpi->second, 48, 480);
        if (!n) {
            return "--dpi takes 48 to 480";
        }
        settings.dpi = *n;
    }
    if (auto scale = a.options.find("--scale"); scale != a.options.end()) {
        const std::optional<double> f = numberIn(scale->second, 0.25, 8.0);
        if (!f) {
            return "--scale takes a number from 0.25 to 8";
        }
        settings.scale = *f;
    }
    return {};
}

// The theme files: the folder, or the skin's theme exported in memory.
std::unique_ptr<ThemeFiles> themeFiles(const Arguments& a, std::string& problem) {
    // A path that cannot be examined counts as not a folder, so loading it as a skin produces the
    // error that is reported.
    const std::string& source = a.positional[0];
    std::error_code error;
    if (fs::is_directory(source, error)) {
        return std::make_unique<FolderThemeFiles>(source);
    }
    SkinDocument document;
    problem = loadSkinSource(a, document);
    if (!problem.empty()) {
        return nullptr;
    }
    // The in-memory theme is named after the source's file name, for example blue.tdskn.
    return std::make_unique<MemoryThemeFiles>(themeFilesOf(
        exportFcitxTheme(document, exportOptionsOf(a)), fs::path(source).filename().string()));
}

// The files the drawing reads: the skin, or the theme's theme.conf and pictures.
std::vector<fs::path> inputsOf(const Arguments& a, const PanelTheme& theme) {
    // These paths are only for the overwrite check. Only picture names that themeRelativeName
    // resolves are added, so a picture it rejects is not guarded.
    const fs::path source = a.positional[0];
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        return {source};
    }
    std::vector<fs::path> inputs = {source / "theme.conf"};
    const InputPanelConfig& panel = theme.config.inputPanel;
    for (const std::string* name :
         {&panel.background.image, &panel.background.overlay, &panel.highlight.image,
          &panel.highlight.overlay, &panel.prev.image, &panel.next.image}) {
        if (const std::optional<fs::path> relative = themeRelativeName(*name)) {
            inputs.push_back(source / *relative);
        }
    }
    return inputs;
}

}  // namespace

std::optional<FcitxVersion> fcitxVersionOf(const Arguments& a) {
    auto named = a.options.find("--fcitx");
    return named == a.options.end() ? defaultFcitxVersion() : versionNamed(named->second);
}

std::string panelFontOf(const Arguments& a, FcitxVersion version) {
    if (auto font = a.options.find("--font"); font != a.options.end()) {
        return font->second;
    }
    const std::optional<fs::path> conf = classicUiConfPath();
    const std::string fallback(kDefaultPanelFont);
    // Falls back both when there is no classicui.conf and when the file gives no font for this
    // version.
    return conf ? classicUiFont(*conf, version).value_or(fallback) : fallback;
}

int runRenderFcitx5(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args,
                                 {"-o", "--candidates", "--highlight", "--preedit", "--aux",
                                  "--page", "--font", "--scale", "--fcitx", "--dpi"},
                                 {"--vertical"});
    if (!a.error.empty()) {
        return usageError(kCommand, a.error);
    }
    if (a.positional.size() != 1) {
        return usageError(kCommand, "give one skin file or theme folder");
    }
    if (!a.options.contains("-o")) {
        return usageError(kCommand, "-o OUT.png is missing");
    }
    const std::optional<FcitxVersion> chosen = fcitxVersionOf(a);
    if (!chosen) {
        return usageError(kCommand, "--fcitx takes 5.0 or 5.1");
    }
    const FcitxVersion version = *chosen;
    PanelContent content = nihaoPanel();
    ViewSettings settings;
    // A braced list evaluates its elements left to right, so both readers run and a content
    // problem is reported before a settings problem.
    for (const std::string& problem :
         {readContent(a, content), readSettings(a, version, settings)}) {
        if (!problem.empty()) {
            return usageError(kCommand, problem);
        }
    }

    std::string problem;
    const std::unique_ptr<ThemeFiles> files = themeFiles(a, problem);
    if (!files) {
        return fail(problem);
    }
    const std::optional<PanelTheme> theme = loadPanelTheme(*files, version, &problem);
    if (!theme) {
        return fail(problem);
    }
    // Refused values and unreadable pictures are warnings only. The drawing still goes ahead with
    // defaults or without those pictures.
    for (const RefusedValue& refused : theme->config.refused) {
        std::cerr << refused.path << "=" << refused.value << " is not a value Fcitx "
                  << versionName(version) << " takes: drawn with its default\n";
    }
    for (const PictureProblem& picture : theme->pictures.problems) {
        std::cerr << "not drawn: the picture " << picture.name << " (" << picture.why << ")\n";
    }
    // operator[] cannot add an entry here, because -o was checked above.
    const std::string& out = a.options["-o"];
    for (const fs::path& input : inputsOf(a, *theme)) {
        std::error_code error;
        // When the output does not exist yet, equivalent sets error and returns false, so a new
        // file passes the check.
        if (fs::equivalent(out, input, error)) {
            return fail("refusing to write over the input file " + input.string());
        }
    }
    FcitxView view;
    const std::optional<ViewPicture> drawn = view.draw(*theme, content, settings, &problem);
    if (!drawn) {
        return fail(problem);
    }
    const Bitmap& picture = drawn->picture;
    const std::optional<std::vector<std::uint8_t>> png =
        writeFastPng(picture, picture.width(), picture.height(), true);
    if (!png || !replaceFile(out, *png)) {
        return fail("cannot write " + out);
    }
    std::cout << "wrote " << out << " (" << picture.width() << " x " << picture.height()
              << ", as Fcitx " << versionName(version) << " draws it in " << settings.font << ")\n";
    return 0;
}

}  // namespace tandel::tdskn
