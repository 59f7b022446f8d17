// The command-line tool as its users run it: tdskn render of the heavy skin (HeavySkin.h),
// the whole process from start to the written PNG.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "HeavySkin.h"
#include "SkinInfo.h"
#include "SkinSignature.h"

using namespace tandel;

namespace {

struct HeavySkinFile {
    testing::TemporaryFolder folder;
    std::filesystem::path path = folder / "heavy.tdskn";
    HeavySkinFile() {
        testing::TemporaryFolder pictures;
        SkinDocument document;
        makeHeavyPreviewSkin(document, pictures);
        applySkinInfo(document.header, {u"重皮肤", u"Bench", u"", u""},
                      EmailRule::OptionalWhenEmpty);
        document.saveToFile(path);
    }
};

void BM_TdsknRenderHeavySkin(benchmark::State& state) {
    static HeavySkinFile skin;
    const std::string command = std::string("'") + TANDEL_TDSKN_PROGRAM + "' render '" +
                                skin.path.string() + "' -o '" +
                                (skin.folder / "heavy.png").string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("tdskn render failed");
            break;
        }
    }
}
BENCHMARK(BM_TdsknRenderHeavySkin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
