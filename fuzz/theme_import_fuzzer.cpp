// Feeds an arbitrary theme folder to the import of Fcitx 5 themes, and the skin it makes to the
// export back to a theme in memory. The input is the folder's theme.conf followed by its other
// files, each after a line "==> NAME <==", as head prints files; a file named classicui.conf
// stands for the user's. The import reads folders only, so each input is written into a folder
// of its own in memory (/dev/shm) and removed after.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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
// More files than any theme has: each costs a file written and removed.
constexpr int kMostFiles = 8;

// Writes the input's files into folder; names that would leave it are left out.
void writeTheme(std::string_view input, const fs::path& folder) {
    std::string_view name = "theme.conf";
    for (int files = 0; files <= kMostFiles; ++files) {
        const std::size_t next = input.find(kFileStart);
        const std::string_view bytes = input.substr(0, next);
        if (const std::optional<fs::path> relative = themeRelativeName(name)) {
            std::error_code error;
            fs::create_directories((folder / *relative).parent_path(), error);
            std::ofstream(folder / *relative, std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size()));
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char pattern[] = "/dev/shm/theme_import_fuzzer.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    const fs::path folder = pattern;
    writeTheme(std::string_view(reinterpret_cast<const char*>(data), size), folder);
    ImportOptions options;
    options.classicUiConf = folder / "classicui.conf";
    std::string why;
    if (const std::optional<ImportedTheme> theme = readFcitxTheme(folder, options, &why)) {
        static SkinDocument document;
        applyFcitxTheme(*theme, document);
        for (bool vertical : {false, true}) {
            ExportOptions exported;
            exported.vertical = vertical;
            exportFcitxTheme(document, exported);
        }
    }
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
}
