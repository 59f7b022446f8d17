// Feeds an arbitrary theme folder to the import of Fcitx 5 themes, and the skin it makes to the
// export back to a theme in memory. The input is the folder's theme.conf followed by its other
// files, each after a line "==> NAME <==", as head prints files; a file named classicui.conf
// stands for the user's. The theme's files are read from memory; the user's classicui.conf is a
// file of the fuzzer's own, rewritten for each input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "FcitxThemeExport.h"
#include "FcitxThemeImport.h"
#include "SkinDocument.h"
#include "ThemeFiles.h"

using namespace tandel;
using namespace tandel::fcitx;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileStart = "\n==> ";
constexpr std::string_view kNameEnd = " <==\n";
// More files than any theme has.
constexpr int kMostFiles = 8;

// The input's files: the theme's into files, classicui.conf's text into classicUi.
void readInput(std::string_view input, MemoryThemeFiles& files, std::string& classicUi) {
    std::string_view name = "theme.conf";
    for (int count = 0; count <= kMostFiles; ++count) {
        const std::size_t next = input.find(kFileStart);
        const std::string_view bytes = input.substr(0, next);
        if (name == "classicui.conf") {
            classicUi = bytes;
        } else if (const std::optional<fs::path> relative = themeRelativeName(name)) {
            files.add(relative->string(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
        if (next == std::string_view::npos) {
            return;
        }
        input.remove_prefix(next + kFileStart.size());
        const std::size_t end = input.find(kNameEnd);
        if (end == std::string_view::npos) {
            return;
        }
        name = input.substr(0, end);
        input.remove_prefix(end + kNameEnd.size());
    }
}

// The fuzzer's own classicui.conf, in memory's file system.
const fs::path& classicUiConf() {
    static const fs::path path =
        fs::path("/dev/shm") / ("theme_import_fuzzer-" + std::to_string(::getpid()) + ".conf");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryThemeFiles files("theme");
    std::string classicUi;
    readInput(std::string_view(reinterpret_cast<const char*>(data), size), files, classicUi);
    std::ofstream(classicUiConf(), std::ios::binary | std::ios::trunc)
        .write(classicUi.data(), std::streamsize(classicUi.size()));
    ImportOptions options;
    options.classicUiConf = classicUiConf();
    std::string why;
    if (const std::optional<ImportedTheme> theme = readFcitxTheme(files, options, &why)) {
        static SkinDocument document;
        applyFcitxTheme(*theme, document);
        for (bool vertical : {false, true}) {
            ExportOptions exported;
            exported.vertical = vertical;
            exportFcitxTheme(document, exported);
        }
    }
    return 0;
}
