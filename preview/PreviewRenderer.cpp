#include "PreviewRenderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "BuiltInPictures.h"
#include "RowCompositing.h"
#include "Scenarios.h"

namespace tandel {
namespace {

// The status bar's place among the engine objects, after the four window kinds.
constexpr int kStatusObject = 4;

int rootOf(int object) {
    return object == kStatusObject ? kRootStatus : kRootWindow;
}

Canvas makeSurface(int width, int height, Canvas::Kind kind) {
    std::optional<Canvas> canvas = Canvas::create(std::max(width, 1), std::max(height, 1), kind);
    return canvas ? std::move(*canvas) : Canvas{};
}

}  // namespace

PreviewRenderer::PreviewRenderer(int surfaceWidth, int surfaceHeight)
    : layer_(makeSurface(surfaceWidth, surfaceHeight, Canvas::Kind::Alpha)),
      composition_(makeSurface(surfaceWidth, surfaceHeight, Canvas::Kind::Screen)) {
    // The engine's own default pictures stand in for pictures a payload lacks.
    ResourceCache::Instance().module = &builtInPicture;
    statusContext_.canvas = &layer_;
    for (LayoutContext& context : windowContexts_) {
        context.canvas = &layer_;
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
    if (state.tab == kTabHorizontal) {
        reloadKind(document, state.horizontalSplit ? kHorizontalSplit : kHorizontal);
    } else if (state.tab == kTabVertical) {
        reloadKind(document, state.verticalSplit ? kVerticalSplit : kVertical);
    } else {
        for (int kind = 0; kind < 4; ++kind) {
            reloadKind(document, kind);
        }
    }
}

void PreviewRenderer::blendLayer(int width, int height, int x, int y) {
    const Rect area = Rect{x, y, x + width, y + height}
                          .intersected(composition_.bounds())
                          .intersected(layer_.bounds().offset(x, y));
    if (area.isEmpty()) {
        return;
    }
    for (int row = area.top; row < area.bottom; ++row) {
        blendPremultipliedRow(composition_.pixels().pixel(area.left, row),
                              std::as_const(layer_).pixels().pixel(area.left - x, row - y),
                              area.width());
    }
}

void PreviewRenderer::drawAndBlend(int object, Size size, int x, int y) {
    // Only the part that is blended needs to start clear: whatever the engine paints beyond it
    // is never read.
    layer_.fill({0, 0, size.cx, size.cy}, 0);
    objects_[std::size_t(object)].draw(rootOf(object), layer_);
    blendLayer(size.cx, size.cy, x, y);
}

Size PreviewRenderer::Render(const PreviewState& state, int viewWidth, int viewHeight,
                             const StatusScenesDrawer& statusScenes) {
    composition_.fill(composition_.bounds(),
                      kPreviewBackgrounds[std::clamp(state.background, 0, 3)]);
    const int left = Spacing(80), gap = Spacing(20);
    Size content{0, 0};
    auto drawWindows = [&](int y, int gapBefore) {
        for (int kind = 0; kind < 4; ++kind) {
            const LayoutContext& context = windowContexts_[std::size_t(kind)];
            drawAndBlend(kind, {context.width, context.height}, left, y + gapBefore);
            content.cx = std::max(content.cx, context.width);
            y += context.height + gap;
        }
        return y;
    };
    switch (state.tab) {
        case kTabInfo: {
            drawAndBlend(kStatusObject, {statusContext_.width, statusContext_.height}, left, gap);
            content.cx = statusContext_.width;
            content.cy = drawWindows(statusContext_.height + Spacing(40), 0);
            break;
        }
        case kTabFont: content.cy = drawWindows(0, gap); break;
        case kTabCheck:
            if (state.scene == 1) {
                // Nine rows of a tall status bar reach below the view, where scrolling shows them.
                layer_.clear();
                if (statusScenes) {
                    content = statusScenes(layer_);
                }
                blendLayer(std::max(viewWidth, content.cx), std::max(viewHeight, content.cy), left,
                           gap);
            } else {
                content.cy = drawWindows(0, gap);
            }
            break;
        case kTabHorizontal:
        case kTabVertical: {
            const int kind = state.tab == kTabHorizontal
                                 ? (state.horizontalSplit ? kHorizontalSplit : kHorizontal)
                                 : (state.verticalSplit ? kVerticalSplit : kVertical);
            layer_.fill({0, 0, viewWidth, viewHeight}, 0);
            objects_[std::size_t(kind)].draw(kRootWindow, layer_);
            CInputSkinImpl& engine = objects_[std::size_t(kind)].engine();
            engine.GetRect(kRootWindow, &windowRect_);
            engine.GetRect(kRootInnerPart, &innerRect_);
            blendLayer(viewWidth, viewHeight, left, Spacing(100));
            break;
        }
        default: break;
    }
    return content;
}

bool PreviewRenderer::GrowFor(Size content) {
    // Content is drawn from the left spacing on; the height keeps a margin for growth.
    int width = composition_.width(), height = composition_.height();
    const int left = Spacing(80);
    const bool wider = content.cx + left > width;
    const bool taller = content.cy > height;
    if (!wider && !taller) {
        return false;
    }
    width = wider ? content.cx + left : width;
    height = taller ? content.cy + Spacing(200) : height;
    layer_ = makeSurface(width, height, Canvas::Kind::Alpha);
    composition_ = makeSurface(width, height, Canvas::Kind::Screen);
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
