// The Fcitx 5 view drawing the panel Fcitx shows for "nihao", the theme loaded once as the
// editor keeps it: a theme of colours (Material-Color-blue, as fcitx5-material-color installs
// it) and a theme of pictures (the heavy skin's export, 800 x 600 pictures), each horizontal and
// vertical.
#include <benchmark/benchmark.h>

#include "FcitxThemeExport.h"
#include "FcitxView.h"
#include "HeavySkin.h"

using namespace tandel;
using namespace tandel::fcitx;

namespace {

std::optional<PanelTheme> materialTheme() {
    return loadPanelTheme(FolderThemeFiles("/usr/share/fcitx5/themes/Material-Color-blue"),
                          FcitxVersion::V5_1, nullptr);
}

std::optional<PanelTheme> heavySkinTheme() {
    testing::TemporaryFolder pictures;
    SkinDocument document;
    makeHeavyPreviewSkin(document, pictures);
    const FcitxTheme theme = exportFcitxTheme(document, {});
    MemoryThemeFiles files;
    const std::string& conf = theme.text;
    files.add("theme.conf", std::vector<std::uint8_t>(conf.begin(), conf.end()));
    for (const ThemeFile& picture : theme.pictures) {
        files.add(picture.name, picture.bytes);
    }
    return loadPanelTheme(files, FcitxVersion::V5_1, nullptr);
}

// The theme Load gives, loaded once, drawn (horizontal, or vertical with the argument 1).
template <std::optional<PanelTheme> (*Load)()>
void BM_FcitxView(benchmark::State& state) {
    static const std::optional<PanelTheme> theme = Load();
    if (!theme) {
        state.SkipWithError("the theme could not be loaded");
        return;
    }
    FcitxView view;
    ViewSettings settings;
    settings.vertical = state.range(0) != 0;
    const PanelContent content = nihaoPanel();
    for (auto _ : state) {
        std::optional<ViewPicture> picture = view.draw(*theme, content, settings, nullptr);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK_TEMPLATE(BM_FcitxView, materialTheme)
    ->ArgName("vertical")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FcitxView, heavySkinTheme)
    ->ArgName("vertical")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
