#include "PreviewRenderer.h"

#include <algorithm>
#include <utility>

#include "BuiltInPictures.h"
#include "Scenarios.h"

namespace tandel {
namespace {

// The status bar's place among the engine objects, after the four window kinds.
constexpr int kStatusObject = 4;

int rootOf(int object) {
    return object == kStatusObject ? kRootStatus : kRootWindow;
}

}  // namespace

PreviewRenderer::PreviewRenderer(int surfaceWidth, int surfaceHeight)
    : composition_(surfaceWidth, surfaceHeight) {
    // The engine's own default pictures stand in for pictures a payload lacks.
    ResourceCache::Instance().module = &builtInPicture;
    for (LayoutContext& context : windowContexts_) {
        context.scheme = &INPUT_INFO();
    }
}

void PreviewRenderer::reloadStatus(const SkinDocument& document) {
    objects_[kStatusObject].reload(document, kHorizontal, kRootStatus, statusContext_, nullptr);
}

void PreviewRenderer::reloadKind(const SkinDocument& document, int kind) {
    LayoutContext& context = windowContexts_[std::size_t(kind)];
    objects_[std::size_t(kind)].reload(document, kind, kRootWindow, context, context.scheme);
}

void PreviewRenderer::Load(SkinDocument& document) {
    document.layOut();
    reloadStatus(document);
    for (int kind = 0; kind < 4; ++kind) {
        reloadKind(document, kind);
    }
}

void PreviewRenderer::LoadInstalled(const SkinSettings& settings) {
    SkinSettings own = settings;
    own.windowMode = 0;
    objects_[kStatusObject].loadInstalled(own, kRootStatus, statusContext_);
    for (int kind = 0; kind < 4; ++kind) {
        own.windowMode = std::uint8_t(kind);
        objects_[std::size_t(kind)].loadInstalled(own, kRootWindow,
                                                  windowContexts_[std::size_t(kind)]);
    }
}

ISchemeInfo* PreviewRenderer::scenario(const PreviewState& state) const {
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

Placement PreviewRenderer::place(int object, Size size, int x, int y) const {
    // What lies beyond the surface is never blended, so it is never drawn either.
    const Canvas& surface = composition_.surface();
    const int width = std::max(std::min(size.cx, surface.width() - x), 0);
    const int height = std::max(std::min(size.cy, surface.height() - y), 0);
    const ISchemeInfo* drawn =
        object == kStatusObject ? nullptr : windowContexts_[std::size_t(object)].scheme;
    return {{object, objects_[std::size_t(object)].revision(), drawn, width, height}, {x, y}};
}

const Canvas& PreviewRenderer::layerOf(const Placement& placement) {
    const int object = placement.stamp.object;
    return layers_[std::size_t(object)].drawn(placement.stamp, [&](Canvas& layer) {
        objects_[std::size_t(object)].draw(rootOf(object), layer);
    });
}

Size PreviewRenderer::Render(const PreviewState& state, int viewWidth, int viewHeight,
                             const StatusScenesDrawer& statusScenes) {
    const std::uint32_t background = kPreviewBackgrounds[std::clamp(state.background, 0, 3)];
    const int left = Spacing(80), gap = Spacing(20);
    Size content{0, 0};
    std::vector<Placement> placements;
    auto placeWindows = [&](int y, int gapBefore) {
        for (int kind = 0; kind < 4; ++kind) {
            const LayoutContext& context = windowContexts_[std::size_t(kind)];
            placements.push_back(place(kind, {context.width, context.height}, left, y + gapBefore));
            content.cx = std::max(content.cx, context.width);
            y += context.height + gap;
        }
        return y;
    };
    switch (state.tab) {
        case kTabInfo: {
            placements.push_back(
                place(kStatusObject, {statusContext_.width, statusContext_.height}, left, gap));
            content.cx = statusContext_.width;
            content.cy = placeWindows(statusContext_.height + Spacing(40), 0);
            break;
        }
        case kTabFont: content.cy = placeWindows(0, gap); break;
        case kTabCheck:
            if (state.scene == 1) {
                // Nine rows of a tall status bar reach below the view, where scrolling shows them.
                composition_.composeOnce(background, {left, gap}, [&](Canvas& layer) {
                    if (statusScenes) {
                        content = statusScenes(layer);
                    }
                    return Size{std::max(viewWidth, content.cx), std::max(viewHeight, content.cy)};
                });
                return content;
            }
            content.cy = placeWindows(0, gap);
            break;
        case kTabHorizontal:
        case kTabVertical: {
            const int kind = state.tab == kTabHorizontal
                                 ? (state.horizontalSplit ? kHorizontalSplit : kHorizontal)
                                 : (state.verticalSplit ? kVerticalSplit : kVertical);
            // The window tabs show what the engine paints around the window too.
            placements.push_back(place(kind, {viewWidth, viewHeight}, left, Spacing(100)));
            CInputSkinImpl& engine = objects_[std::size_t(kind)].engine();
            engine.GetRect(kRootWindow, &windowRect_);
            engine.GetRect(kRootInnerPart, &innerRect_);
            break;
        }
        default: break;
    }
    composition_.compose(
        background, std::move(placements),
        [this](const Placement& placement) -> const Canvas& { return layerOf(placement); });
    return content;
}

bool PreviewRenderer::GrowFor(Size content) {
    // Content is drawn from the left spacing on; the height keeps a margin for growth.
    int width = composition_.surface().width(), height = composition_.surface().height();
    const int left = Spacing(80);
    const bool wider = content.cx + left > width;
    const bool taller = content.cy > height;
    if (!wider && !taller) {
        return false;
    }
    // Never beyond what a surface may hold: content further down is not shown, rather than
    // nothing at all.
    width = std::min(wider ? content.cx + left : width, kMaxSurfaceSide);
    height = std::min({taller ? content.cy + Spacing(200) : height, kMaxSurfaceSide,
                       int(kMaxImagePixels / std::uint64_t(width))});
    if (width == composition_.surface().width() && height == composition_.surface().height()) {
        return false;
    }
    composition_.resize(width, height);
    return true;
}

bool PreviewRenderer::StepAnimation() {
    bool changed = false;
    for (int object = 0; object < int(objects_.size()); ++object) {
        changed = objects_[std::size_t(object)].stepAnimation(rootOf(object)) || changed;
    }
    return changed;
}

}  // namespace tandel
