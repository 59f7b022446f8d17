#include "ThemeApply.h"

#include "ClassicUiConf.h"
#include "Refusal.h"
#include "SkinDocument.h"
#include "TextCodec.h"
#include "ThemeFolder.h"

namespace tandel::fcitx {

std::optional<AppliedTheme> applyFcitxTheme(const SkinDocument& document,
                                            const ExportOptions& options,
                                            const std::filesystem::path& keep, std::string* why) {
    const std::optional<std::filesystem::path> themes = userThemesFolder();
    const std::optional<std::filesystem::path> conf = classicUiConfPath();
    if (!themes || !conf) {
        refuse(why, "no home folder to install the theme in: set HOME");
        return std::nullopt;
    }
    AppliedTheme applied;
    applied.name = themeFolderName(options.name ? *options.name
                                                : utf16ToUtf8(fixedText(document.header.name)));
    applied.folder = *themes / applied.name;
    applied.conf = *conf;
    applied.theme = exportFcitxTheme(document, options);
    if (writeThemeFolder(applied.theme, applied.folder, true, keep, why) != WriteResult::Written ||
        !selectTheme(applied.conf, applied.name, options.vertical, why)) {
        return std::nullopt;
    }
    applied.reload = reloadAddonConfig("classicui", &applied.reloadProblem);
    return applied;
}

}  // namespace tandel::fcitx
