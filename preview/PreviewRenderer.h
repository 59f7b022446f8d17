// The preview of the skin being edited, drawn by the engine as the input method would draw it:
// five engine skin objects (the status bar and the four window kinds) loaded from the
// document's payload and laid out against the canned scenarios, each drawn into a cleared
// layer and blended over a solid background colour into the composition surface. The editor's
// preview panel and the command-line renderer both draw through this class. An edit costs what
// it changed: an object is reloaded only when what its load reads changed, drawn only when it
// or its scenario changed, and the composition is composed again only where a drawing or its
// place changed.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "Canvas.h"
#include "CompositionSurface.h"
#include "Control.h"
#include "DrawnLayer.h"
#include "PreviewObject.h"
#include "SkinDocument.h"

namespace tandel {

// The preview background colours by index, as canvas pixels (0xAARRGGBB): white, green,
// black, red.
inline constexpr std::uint32_t kPreviewBackgrounds[4] = {0xFFFFFFFF, 0xFF00FF00, 0xFF000000,
                                                         0xFFFF0000};

// The main window's tabs.
enum PreviewTab {
    kTabInfo = 0,
    kTabFont = 1,
    kTabStatus = 2,
    kTabHorizontal = 3,
    kTabVertical = 4,
    kTabCheck = 5,
};

// The window kinds, in the order of their engine objects.
enum WindowKind { kHorizontal = 0, kVertical = 1, kHorizontalSplit = 2, kVerticalSplit = 3 };

// What the preview shows: the tab, the check wizard's scene, whether the horizontal and the
// vertical window are split, and the background index.
struct PreviewState {
    int tab = kTabInfo;
    int scene = 0;
    bool horizontalSplit = false;
    bool verticalSplit = false;
    int background = 0;
};

// Canvases for a renderer to grow into, made ahead of the render that would grow: memory
// touched for the first time costs a page fault per page, which for the surfaces of a large
// skin is longer than the window's thread may be busy.
struct PreviewCanvases {
    std::optional<Canvas> surface;
    std::array<std::optional<Canvas>, 5> layers;
};

// What a render would grow: the surface's new size and each layer's, by object; empty sizes
// grow nothing.
struct PreviewGrowth {
    Size surface;
    std::array<Size, 5> layers;

    // The bytes of the canvases it makes.
    std::uint64_t bytes() const;
    // Makes the canvases, on any thread: they share nothing with the renderer.
    PreviewCanvases makeCanvases() const;
};

class PreviewRenderer {
public:
    // Draws the status bar's check scene into a layer and returns its content size.
    using StatusScenesDrawer = std::function<Size(Canvas& layer)>;

    // Surfaces of the given size; they only grow.
    PreviewRenderer(int surfaceWidth, int surfaceHeight);

    // Screen pixels per window unit. The surfaces hold screen pixels, so that the engine draws
    // the skin as sharp as the input method does on that screen, while the preview's own
    // spacings (the windows 80 units in from the left, 20 apart) keep their place in the
    // window whatever the screen.
    void SetPixelRatio(double ratio) { pixelRatio_ = ratio > 0 ? ratio : 1.0; }
    double PixelRatio() const { return pixelRatio_; }
    // A spacing of the preview in surface pixels.
    int Spacing(int units) const { return int(units * pixelRatio_); }

    // Loads the document into every engine object and lays each out.
    void Load(SkinDocument& document);
    // Loads what the input method would show for these settings into every engine object (the
    // installed skin they name, else the built-in skin), each with its own window mode.
    void LoadInstalled(const SkinSettings& settings);
    // Reloads the engine objects whose inputs changed and lays them out again: only the status
    // bar with statusOnly, else the four window kinds, drawn in the state's scenario.
    void RebuildSkins(SkinDocument& document, bool statusOnly, const PreviewState& state);
    // Draws the state's preview into the composition surface over its background colour and
    // returns the content size (0 x 0 for the tabs that show a fixed view). viewWidth and
    // viewHeight: the part of the surfaces the window tabs and the status scene show.
    Size Render(const PreviewState& state, int viewWidth, int viewHeight,
                const StatusScenesDrawer& statusScenes = {});
    // Grows the surfaces when content of that size, drawn from the left spacing on, does not
    // fit; true when they grew.
    bool GrowFor(Size content);
    // What rendering the state, with the surfaces grown for its content, would grow; the
    // engine objects must be loaded and laid out for it. Nothing for the status scenes, which
    // only their drawing measures.
    PreviewGrowth GrowthFor(const PreviewState& state, int viewWidth, int viewHeight) const;
    // Takes canvases made for a growth, which the next render then draws into.
    void Adopt(PreviewCanvases&& canvases);
    // The animation step of every engine object; true when something changed.
    bool StepAnimation();

    const Canvas& Composition() const { return composition_.surface(); }
    // The whole window and its inner candidate part, from the last render of a window tab.
    Rect WindowRect() const { return windowRect_; }
    Rect InnerRect() const { return innerRect_; }
    LayoutContext& WindowContext(int kind) { return windowContexts_[std::size_t(kind)]; }
    StatusContext& StatusBarContext() { return statusContext_; }

private:
    // Reloads one engine object from the document's last payload.
    void reloadKind(const SkinDocument& document, int kind);
    void reloadStatus(const SkinDocument& document);
    // Where the state's engine objects land on a surface of that size, and the content's size.
    struct Arrangement {
        std::vector<Placement> placements;
        Size content;
    };
    Arrangement arrange(const PreviewState& state, int viewWidth, int viewHeight,
                        Size surface) const;
    // The drawing of an object's root, size wide and high, blended to (x, y) as far as a
    // surface of that size reaches.
    Placement place(int object, Size size, int x, int y, Size surface) const;
    // The size of the surfaces that content, drawn from the left spacing on, needs: the present
    // one when it fits.
    Size surfaceFor(Size content) const;
    const Canvas& layerOf(const Placement& placement);
    ISchemeInfo* scenario(const PreviewState& state) const;

    // The four window kinds, then the status bar.
    std::array<PreviewObject, 5> objects_;
    std::array<DrawnLayer, 5> layers_;
    StatusContext statusContext_;
    std::array<LayoutContext, 4> windowContexts_;
    CompositionSurface composition_;
    Rect windowRect_;
    Rect innerRect_;
    double pixelRatio_ = 1.0;
};

}  // namespace tandel
