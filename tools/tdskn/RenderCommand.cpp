/*
 * Renders a preview of a skin to a PNG file, as the editor would show it. runRender accepts
 * exactly one source: a skin file, --new or an installed skin id. It checks the scene, background
 * and DPI options, then loads the source into a PreviewRenderer whose pixel ratio follows the
 * screen DPI. The status-bar scenes are drawn through a callback that uses the skin document and
 * its pictures. The renderer draws into its composition canvas, growing it between two passes when
 * the content needs more room. The top-left extent is then written as a PNG.
 */
#include "RenderCommand.h"

#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "CommandLine.h"
#include "Dpi.h"
#include "DurableFile.h"
#include "FastPngWriter.h"
#include "PreviewRenderer.h"
#include "SkinSource.h"
#include "StatusScenes.h"

namespace tandel::tdskn {
namespace {

// The status items a new skin shows, for the built-in status bar of an installed look.
constexpr std::int32_t kDefaultStatusItems = 0x1 | 0x2 | 0x4 | 0x400;

// The composition surface's top-left part as an opaque PNG: a check picture, written fast
// rather than small.
bool writePreview(const std::string& path, const Canvas& composition, int width, int height) {
    std::optional<std::vector<std::uint8_t>> png =
        writeFastPng(composition.pixels(), width, height, false);
    // Fails when encoding fails or when the file cannot be replaced; the canvas may be larger than
    // width by height, and only that corner is encoded.
    return png && replaceFile(path, *png);
}

}  // namespace

int runRender(const std::vector<std::string>& args) {
    Arguments a =
        parseArguments(args, {"-o", "--installed", "--scene", "--background", "--dpi"}, {"--new"});
    if (!a.error.empty()) {
        return usageError("render", a.error);
    }
    const bool fromNew = a.options.contains("--new");
    const bool installed = a.options.contains("--installed");
    // Each source counts once. The second test also refuses two or more files, since every
    // positional argument adds to the count.
    const int sources = int(a.positional.size()) + int(fromNew) + int(installed);
    if (sources != 1 || a.positional.size() > 1) {
        return usageError("render", "give one skin: a file, --new or --installed SKINID");
    }
    if (!a.options.contains("-o")) {
        return usageError("render", "-o OUT.png is missing");
    }
    PreviewState state;
    if (auto scene = a.options.find("--scene"); scene != a.options.end()) {
        // Only one digit from 0 to 6 is accepted. Giving a scene also switches the preview to the
        // check tab.
        if (scene->second.size() != 1 || scene->second[0] < '0' || scene->second[0] > '6') {
            return usageError("render", "--scene takes 0 to 6");
        }
        state.tab = kTabCheck;
        state.scene = scene->second[0] - '0';
    }
    if (auto background = a.options.find("--background"); background != a.options.end()) {
        static const std::map<std::string, int> kBackgrounds = {
            {"white", 0}, {"green", 1}, {"black", 2}, {"red", 3}};
        auto found = kBackgrounds.find(background->second);
        if (found == kBackgrounds.end()) {
            return usageError("render", "--background takes white, green, black or red");
        }
        state.background = found->second;
    }
    if (std::string problem = applyDpiOption(a); !problem.empty()) {
        return usageError("render", problem);
    }
    // On the check tab, scene 1 is the status-bar scene, which draws from the skin document. An
    // installed skin leaves the document empty, so that combination is refused before any loading.
    if (installed && state.tab == kTabCheck && state.scene == 1) {
        return fail("the status bar scene draws the skin document: give a skin file or --new");
    }

    SkinDocument document;
    PreviewRenderer renderer(1024, 2048);
    // As the editor shows the preview on a screen of that DPI, in the screen's pixels.
    renderer.SetPixelRatio(ReadScreenDpi() / 96.0);
    if (installed) {
        // Value-initialised, so the bytes of skinId that the id does not fill are zero. memcpy
        // copies at most sizeof skinId bytes, so a longer id is cut to the field's size.
        SkinSettings settings{};
        const std::string& id = a.options["--installed"];
        std::memcpy(settings.skinId, id.data(), std::min(id.size(), sizeof settings.skinId));
        settings.themeColour = kDefaultThemeColour;
        settings.statusItemMask = kDefaultStatusItems;
        renderer.LoadInstalled(settings);
    } else {
        if (std::string problem = loadSkinSource(a, document); !problem.empty()) {
            return fail(problem);
        }
        renderer.Load(document);
        renderer.RebuildSkins(document, false, state);
    }

    // The status scenes read the document and these pictures at the DPI factor and the renderer's
    // pixel ratio, drawing into the layer that Render passes in.
    StatusPictureCache pictures;
    pictures.reload(document);
    auto statusScenes = [&](Canvas& layer) {
        return DrawStatusScenes(document, pictures, layer, CDPI::Instance().Factor(false),
                                renderer.PixelRatio());
    };
    const bool statusScene = state.tab == kTabCheck && state.scene == 1;
    Size content;
    Size extent;
    // Pass one renders at the current composition size and measures the extent. If GrowFor returns
    // false the loop stops; otherwise pass two renders again into the composition as it now is.
    for (int pass = 0; pass < 2; ++pass) {
        const Canvas& surface = renderer.Composition();
        content = renderer.Render(state, surface.width(), surface.height(), statusScenes);
        // The status scene is blended from the layer's origin to (80, 20).
        const int left = renderer.Spacing(80), top = renderer.Spacing(20);
        // With left = 80 and top = 20, content of 300 × 200 gives 460 × 200, or 460 × 220 for the
        // status scene, which also needs the top offset.
        extent = statusScene ? Size{left + content.cx + left, top + content.cy}
                             : Size{left + content.cx + left, content.cy};
        if (!renderer.GrowFor(extent)) {
            break;
        }
    }
    // After both passes the extent may still exceed the canvas; the command then fails instead of
    // encoding pixels the composition does not have.
    if (extent.cx > renderer.Composition().width() || extent.cy > renderer.Composition().height()) {
        return fail("the preview is too large to draw: " + std::to_string(extent.cx) + " x " +
                    std::to_string(extent.cy) + " pixels");
    }
    if (!writePreview(a.options["-o"], renderer.Composition(), extent.cx, extent.cy)) {
        return fail("cannot write " + a.options["-o"]);
    }
    std::cout << "wrote " << a.options["-o"] << " (" << extent.cx << " x " << extent.cy << ")\n";
    return 0;
}

}  // namespace tandel::tdskn
