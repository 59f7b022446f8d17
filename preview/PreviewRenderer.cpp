/*
 * Drives five engine objects, 0 to 3 by window kind and 4 for the status bar, each with its own
 * DrawnLayer and layout context. Load, LoadInstalled and RebuildSkins reload and lay out the
 * objects; arrange turns a state into placements whose stamps carry each object's revision and
 * scenario; Render hands them to the composition surface, which asks layerOf for layers that
 * redraw only on a new stamp. GrowthFor and Adopt let larger canvases be made ahead of a render,
 * which then arranges the same state so the sizes match.
 */
#include "PreviewRenderer.h"

#include <algorithm>
#include <utility>

#include "BuiltInPictures.h"
#include "Scenarios.h"

namespace tandel {
namespace {

// The status bar's place among the engine objects, after the four window kinds.
constexpr int kStatusObject = 4;

// Only object 4 draws the status root; all four window kinds draw kRootWindow.
int rootOf(int object) {
    return object == kStatusObject ? kRootStatus : kRootWindow;
}

// The window kind a window tab shows.
int shownKind(const PreviewState& state) {
    // For example, the horizontal tab with horizontalSplit set shows kHorizontalSplit (2); every
    // tab other than kTabHorizontal takes the vertical branch.
    return state.tab == kTabHorizontal ? (state.horizontalSplit ? kHorizontalSplit : kHorizontal)
                                       : (state.verticalSplit ? kVerticalSplit : kVertical);
}

}  // namespace

PreviewRenderer::PreviewRenderer(int surfaceWidth, int surfaceHeight)
    : composition_(surfaceWidth, surfaceHeight) {
    // The engine's own default pictures stand in for pictures a payload lacks.
    ResourceCache::Instance().module = &builtInPicture;
    // Every window context starts on the default scenario until RebuildSkins sets the state's.
    for (LayoutContext& context : windowContexts_) {
        context.scheme = &INPUT_INFO();
    }
}

void PreviewRenderer::reloadStatus(const SkinDocument& document) {
    objects_[kStatusObject].reload(document, kHorizontal, kRootStatus, statusContext_, nullptr);
}

void PreviewRenderer::reloadKind(const SkinDocument& document, int kind) {
    LayoutContext& context = windowContexts_[std::size_t(kind)];
    // The context's scheme is passed as the scenario, so a scheme changed by RebuildSkins counts
    // as a changed input and reloads the object.
    objects_[std::size_t(kind)].reload(document, kind, kRootWindow, context, context.scheme);
}

void PreviewRenderer::Load(SkinDocument& document) {
    // The document is laid out before any object reads its payload.
    document.layOut();
    reloadStatus(document);
    for (int kind = 0; kind < 4; ++kind) {
        reloadKind(document, kind);
    }
}

void PreviewRenderer::LoadInstalled(const SkinSettings& settings) {
    SkinSettings own = settings;
    // The status bar gets window mode 0, and each window kind gets its own index as its mode,
    // matching the object order.
    own.windowMode = 0;
    objects_[kStatusObject].loadInstalled(own, kRootStatus, statusContext_);
    for (int kind = 0; kind < 4; ++kind) {
        own.windowMode = std::uint8_t(kind);
        objects_[std::size_t(kind)].loadInstalled(own, kRootWindow,
                                                  windowContexts_[std::size_t(kind)]);
    }
}

ISchemeInfo* PreviewRenderer::scenario(const PreviewState& state) const {
    // Only the check tab's scenes 2 to 6 use other scenarios; every other tab and scene uses
    // INPUT_INFO.
    if (state.tab == kTabCheck) {
        switch (state.scene) {
            case 2: return &INPUT_INFO_LONG();
            case 3: return &INPUT_INFO3();
            case 4: return &INPUT_INFO9();
            case 5:
            case 6: return &INPUT_INFO0();
            default: break;
        }
    }
    return &INPUT_INFO();
}

void PreviewRenderer::RebuildSkins(SkinDocument& document, bool statusOnly,
                                   const PreviewState& state) {
    document.layOut();
    // With statusOnly the window contexts keep their schemes, so the window objects' inputs stay
    // as they were.
    if (statusOnly) {
        reloadStatus(document);
        return;
    }
    for (LayoutContext& context : windowContexts_) {
        context.scheme = scenario(state);
    }
    // Every kind, also on a window tab that shows one: a kind whose inputs the edit left alone
    // is not loaded again, and one that is would otherwise show old pixels on the next tab.
    for (int kind = 0; kind < 4; ++kind) {
        reloadKind(document, kind);
    }
}

Placement PreviewRenderer::place(int object, Size size, int x, int y, Size surface) const {
    // What lies beyond the surface is never blended, so it is never drawn either.
    const int width = std::max(std::min(size.cx, surface.cx - x), 0);
    const int height = std::max(std::min(size.cy, surface.cy - y), 0);
    const ISchemeInfo* drawn =
        object == kStatusObject ? nullptr : windowContexts_[std::size_t(object)].scheme;
    return {{object, objects_[std::size_t(object)].revision(), drawn, width, height}, {x, y}};
}

const Canvas& PreviewRenderer::layerOf(const Placement& placement) {
    const int object = placement.stamp.object;
    // The painter runs only when the stamp differs from the layer's, and draws in the object's own
    // resources.
    return layers_[std::size_t(object)].drawn(placement.stamp, [&](Canvas& layer) {
        objects_[std::size_t(object)].draw(rootOf(object), layer);
    });
}

PreviewRenderer::Arrangement PreviewRenderer::arrange(const PreviewState& state, int viewWidth,
                                                      int viewHeight, Size surface) const {
    const int left = Spacing(80), gap = Spacing(20);
    Arrangement arrangement;
    std::vector<Placement>& placements = arrangement.placements;
    Size& content = arrangement.content;
    // Windows stack top to bottom in kind order, one gap apart; the returned y lies one gap below
    // the last window and becomes the content height.
    auto placeWindows = [&](int y, int gapBefore) {
        for (int kind = 0; kind < 4; ++kind) {
            const LayoutContext& context = windowContexts_[std::size_t(kind)];
            placements.push_back(
                place(kind, {context.width, context.height}, left, y + gapBefore, surface));
            content.cx = std::max(content.cx, context.width);
            y += context.height + gap;
        }
        return y;
    };
    switch (state.tab) {
        case kTabInfo: {
            placements.push_back(place(kStatusObject, {statusContext_.width, statusContext_.height},
                                       left, gap, surface));
            content.cx = statusContext_.width;
            // The status bar sits one gap from the top, and the windows start 40 units below its
            // height with no further gap.
            content.cy = placeWindows(statusContext_.height + Spacing(40), 0);
            break;
        }
        case kTabFont: content.cy = placeWindows(0, gap); break;
        case kTabCheck:
            // Scene 1 is drawn by Render through composeOnce, so it gets no placements here.
            if (state.scene != 1) {
                content.cy = placeWindows(0, gap);
            }
            break;
        case kTabHorizontal:
        case kTabVertical:
            // The window tabs show what the engine paints around the window too.
            placements.push_back(
                place(shownKind(state), {viewWidth, viewHeight}, left, Spacing(100), surface));
            break;
        default: break;
    }
    return arrangement;
}

Size PreviewRenderer::Render(const PreviewState& state, int viewWidth, int viewHeight,
                             const StatusScenesDrawer& statusScenes) {
    // Indices outside 0 to 3 are clamped, so 7 gives red and -1 gives white.
    const std::uint32_t background = kPreviewBackgrounds[std::clamp(state.background, 0, 3)];
    if (state.tab == kTabCheck && state.scene == 1) {
        // Nine rows of a tall status bar reach below the view, where scrolling shows them.
        Size content{0, 0};
        // The layer is blended at least as large as the view; without a drawer the returned
        // content stays 0 x 0.
        composition_.composeOnce(background, {Spacing(80), Spacing(20)}, [&](Canvas& layer) {
            if (statusScenes) {
                content = statusScenes(layer);
            }
            return Size{std::max(viewWidth, content.cx), std::max(viewHeight, content.cy)};
        });
        return content;
    }
    const Canvas& surface = composition_.surface();
    Arrangement arrangement =
        arrange(state, viewWidth, viewHeight, {surface.width(), surface.height()});
    if (state.tab == kTabHorizontal || state.tab == kTabVertical) {
        CInputSkinImpl& engine = objects_[std::size_t(shownKind(state))].engine();
        // The rectangles come from the shown kind's engine; other tabs leave the last window tab's
        // rectangles in place.
        engine.GetRect(kRootWindow, &windowRect_);
        engine.GetRect(kRootInnerPart, &innerRect_);
    }
    composition_.compose(
        background, std::move(arrangement.placements),
        [this](const Placement& placement) -> const Canvas& { return layerOf(placement); });
    return arrangement.content;
}

Size PreviewRenderer::surfaceFor(Size content) const {
    // Content is drawn from the left spacing on; the height keeps a margin for growth.
    const int width = composition_.surface().width(), height = composition_.surface().height();
    const int left = Spacing(80);
    // Only the width counts the left spacing: content 1000 x 600 on a 900 x 800 surface with
    // Spacing(80) at 80 gives 1080 > 900, so it grows wider while the height stays 800.
    const bool wider = content.cx + left > width;
    const bool taller = content.cy > height;
    if (!wider && !taller) {
        return {width, height};
    }
    // Never beyond what a surface may hold: content further down is not shown, rather than
    // nothing at all.
    const int grownWidth = std::min(wider ? content.cx + left : width, kMaxSurfaceSide);
    const int grownHeight = std::min({taller ? content.cy + Spacing(200) : height, kMaxSurfaceSide,
                                      int(kMaxImagePixels / std::uint64_t(grownWidth))});
    return {grownWidth, grownHeight};
}

bool PreviewRenderer::GrowFor(Size content) {
    const Size grown = surfaceFor(content);
    // An unchanged size leaves the surface and its record of the last composition alone.
    if (grown == Size{composition_.surface().width(), composition_.surface().height()}) {
        return false;
    }
    composition_.resize(grown.cx, grown.cy);
    return true;
}

PreviewGrowth PreviewRenderer::GrowthFor(const PreviewState& state, int viewWidth,
                                         int viewHeight) const {
    PreviewGrowth growth;
    // The status scene reports nothing to grow.
    if (state.tab == kTabCheck && state.scene == 1) {
        return growth;
    }
    const Size now{composition_.surface().width(), composition_.surface().height()};
    // Arranged twice: first against the present surface for the content size, then against the
    // grown one, because place clips stamps to the surface and the layer sizes follow from that.
    const Size surface = surfaceFor(arrange(state, viewWidth, viewHeight, now).content);
    if (surface != now) {
        growth.surface = surface;
    }
    for (const Placement& placement : arrange(state, viewWidth, viewHeight, surface).placements) {
        const int object = placement.stamp.object;
        // Each placed object gets an entry, zero when its layer holds the stamp's part already;
        // objects not placed keep zero.
        growth.layers[std::size_t(object)] = layers_[std::size_t(object)].grownFor(placement.stamp);
    }
    return growth;
}

void PreviewRenderer::Adopt(PreviewCanvases&& canvases) {
    // Empty optionals are skipped, so that surface or layer keeps its present canvas.
    if (canvases.surface) {
        composition_.adopt(std::move(*canvases.surface));
    }
    for (std::size_t object = 0; object < layers_.size(); ++object) {
        if (canvases.layers[object]) {
            layers_[object].adopt(std::move(*canvases.layers[object]));
        }
    }
}

std::uint64_t PreviewGrowth::bytes() const {
    const auto bytesOf = [](Size size) {
        // Four bytes per pixel, multiplied in 64 bits so that large sides do not overflow int.
        return 4 * std::uint64_t(size.cx) * std::uint64_t(size.cy);
    };
    std::uint64_t total = bytesOf(surface);
    for (Size layer : layers) {
        total += bytesOf(layer);
    }
    return total;
}

PreviewCanvases PreviewGrowth::makeCanvases() const {
    PreviewCanvases canvases;
    if (surface != Size{}) {
        canvases.surface = CompositionSurface::newSurface(surface.cx, surface.cy);
    }
    for (std::size_t object = 0; object < layers.size(); ++object) {
        if (layers[object] != Size{}) {
            // One that cannot be made is left to the render, which makes do with less.
            canvases.layers[object] = DrawnLayer::newCanvas(layers[object]);
        }
    }
    return canvases;
}

bool PreviewRenderer::StepAnimation() {
    bool changed = false;
    for (int object = 0; object < int(objects_.size()); ++object) {
        // stepAnimation comes before ||, so every object steps even after an earlier one changed.
        changed = objects_[std::size_t(object)].stepAnimation(rootOf(object)) || changed;
    }
    return changed;
}

}  // namespace tandel
