// The preview as the editor and tdskn show it: where each engine object lands on the
// composition surface, over which background, for which tab and scene.
#include "PreviewRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "Pictures.h"
#include "RowCompositing.h"
#include "Scenarios.h"
#include "Tick.h"

namespace tandel {
namespace {

class PreviewRendererTest : public ::testing::Test {
protected:
    void SetUp() override { renderer_.Load(doc_); }
    void TearDown() override { ResourceCache::Instance().releaseCache(); }

    std::uint32_t at(int x, int y) { return renderer_.Composition().pixels().argb(x, y); }
    // Whether the rectangle holds anything but the background colour.
    bool painted(const Rect& r, std::uint32_t background) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (at(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    }

    SkinDocument doc_;
    PreviewRenderer renderer_{1024, 2048};
};

TEST_F(PreviewRendererTest, InformationTabStacksTheStatusBarAndTheFourWindows) {
    PreviewState state;
    state.background = 3;  // red
    const Size content = renderer_.Render(state, 800, 600);
    const std::uint32_t red = kPreviewBackgrounds[3];
    const StatusContext& status = renderer_.StatusBarContext();
    EXPECT_EQ(at(0, 0), red);
    EXPECT_TRUE(painted({80, 20, 80 + status.width, 20 + status.height}, red));
    EXPECT_FALSE(painted({0, 0, 80, 20 + status.height}, red));  // nothing left of x = 80
    int y = status.height + 40;
    int widest = status.width;
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const LayoutContext& window = renderer_.WindowContext(kind);
        ASSERT_GT(window.width, 0);
        EXPECT_TRUE(painted({80, y, 80 + window.width, y + window.height}, red));
        EXPECT_FALSE(painted({80, y - 20, 80 + window.width, y}, red));  // the gap above
        y += window.height + 20;
        widest = std::max(widest, window.width);
    }
    EXPECT_EQ(content, (Size{widest, y}));
    EXPECT_EQ(renderer_.WindowContext(0).scheme, &INPUT_INFO());
}

TEST_F(PreviewRendererTest, CheckScenesPickTheirScenarioAndTheStatusScene) {
    PreviewState state;
    state.tab = kTabCheck;
    const std::pair<int, ISchemeInfo*> scenes[] = {
        {0, &INPUT_INFO()},  {2, &INPUT_INFO_LONG()}, {3, &INPUT_INFO3()},
        {4, &INPUT_INFO9()}, {5, &INPUT_INFO0()},     {6, &INPUT_INFO0()}};  // step 7 keeps 5
    for (auto [scene, scenario] : scenes) {
        state.scene = scene;
        renderer_.RebuildSkins(doc_, false, state);
        EXPECT_EQ(renderer_.WindowContext(2).scheme, scenario) << scene;
    }
    state.scene = 4;
    renderer_.RebuildSkins(doc_, false, state);
    const Size content = renderer_.Render(state, 800, 600);
    int height = 0;
    for (int kind = 0; kind < 4; ++kind) {
        height += 20 + renderer_.WindowContext(kind).height;
    }
    EXPECT_EQ(content.cy, height);
    EXPECT_TRUE(painted({80, 20, 90, 30}, kPreviewBackgrounds[0]));

    // The status scene: whatever the drawer paints, blended to (80, 20).
    state.scene = 1;
    bool drawn = false;
    const Size scenes1 = renderer_.Render(state, 300, 200, [&](Canvas& layer) {
        drawn = true;
        layer.fill({0, 0, 10, 10}, 0xFF0000FF);
        return Size{10, 10};
    });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(scenes1, (Size{10, 10}));
    EXPECT_EQ(at(85, 25), 0xFF0000FFu);
    EXPECT_EQ(at(95, 25), kPreviewBackgrounds[0]);
}

TEST_F(PreviewRendererTest, WindowTabsShowOneWindowAndRememberItsRects) {
    PreviewState state;
    state.tab = kTabHorizontal;
    state.horizontalSplit = true;
    renderer_.RebuildSkins(doc_, false, state);
    EXPECT_EQ(renderer_.Render(state, 600, 400), (Size{0, 0}));
    const Rect window = renderer_.WindowRect();
    const Rect inner = renderer_.InnerRect();
    EXPECT_FALSE(window.isEmpty());
    EXPECT_FALSE(inner.isEmpty());
    EXPECT_NE(window, inner);  // the split window's candidate pane and composition pane
    EXPECT_TRUE(painted({80 + inner.left, 100 + inner.top, 80 + inner.right, 100 + inner.bottom},
                        kPreviewBackgrounds[0]));
    EXPECT_FALSE(painted({0, 0, 600, 100}, kPreviewBackgrounds[0]));
}

// The engine objects share one resource cache, whose colours each load sets anew: every window
// is still drawn in its own colours, whatever was loaded after it.
TEST_F(PreviewRendererTest, EachWindowKeepsItsOwnColoursWhateverLoadedLast) {
    doc_.splitLineOn[0] = 1;                    // the horizontal combined window's line only
    doc_.comboH.splitLine.colour = 0xFF0000FF;  // red
    doc_.splitLineOn[1] = 0;
    renderer_.Load(doc_);
    PreviewState state;
    state.tab = kTabFont;
    renderer_.Render(state, 800, 600);
    const LayoutContext& window = renderer_.WindowContext(kHorizontal);
    bool red = false;
    for (int y = 20; y < 20 + window.height && !red; ++y) {
        red = at(80 + window.width / 2, y) == 0xFFFF0000u;
    }
    EXPECT_TRUE(red) << "the split line of the first window";
}

// Each window is laid out with its own fonts and must be drawn with them too, whatever window was
// loaded after it: the first window among the others is what the engine draws of it alone.
TEST_F(PreviewRendererTest, EachWindowKeepsItsOwnFontsWhateverLoadedLast) {
    doc_.splitV.candText.cnFontSize = 28;  // the others keep 16
    doc_.splitV.compText.cnFontSize = 28;
    doc_.layOut();
    CInputSkinImpl alone;
    alone.LoadSkin(kHorizontal, doc_.payload(), doc_.header.entryCount, 1);
    LayoutContext context;
    context.scheme = &INPUT_INFO();
    alone.Layout(kRootWindow, &context);
    Canvas drawn = *Canvas::create(context.width, context.height);
    alone.Draw(kRootWindow, &drawn, nullptr);
    Canvas expected = *Canvas::create(context.width, context.height, Canvas::Kind::Screen);
    expected.fill(expected.bounds(), kPreviewBackgrounds[0]);
    for (int y = 0; y < context.height; ++y) {
        blendPremultipliedRow(expected.pixels().pixel(0, y), drawn.pixels().pixel(0, y),
                              context.width);
    }

    renderer_.Load(doc_);  // the last window loaded, the only one changed, has other fonts
    PreviewState state;
    state.tab = kTabFont;
    renderer_.Render(state, 800, 600);
    ASSERT_EQ(renderer_.WindowContext(kHorizontal).width, context.width);
    int differing = 0;
    for (int y = 0; y < context.height; ++y) {
        for (int x = 0; x < context.width; ++x) {
            differing += at(80 + x, 20 + y) != expected.pixels().argb(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

// The objects not reloaded, the layers not drawn again and the areas not composed again after
// an edit hold what they would hold: after every step, rebuilt as opening a file rebuilds, the
// preview is the document drawn anew.
TEST_F(PreviewRendererTest, AfterEveryEditThePreviewIsTheDocumentDrawnAnew) {
    const std::vector<std::uint8_t> picture = testing::pngBytes(60, 30, 0xFF2040FF);
    const WindowHeader comboH = doc_.comboH.header;
    const TextElement comboHText = doc_.comboH.compText;
    const StatusHeader status = doc_.status.header;
    struct Step {
        const char* what;
        std::function<void(SkinDocument&, PreviewState&)> edit;
    };
    const Step steps[] = {
        {"a margin of the first window",
         [](SkinDocument& d, PreviewState&) { d.comboH.compText.marginLeft += 7; }},
        {"a taller first window moves the others down",
         [](SkinDocument& d, PreviewState&) { d.comboH.compText.marginTop += 30; }},
        {"a background picture of one window",
         [&](SkinDocument& d, PreviewState&) { d.setPictureData(11, picture); }},
        {"the status bar", [](SkinDocument& d, PreviewState&) { d.status.header.width += 40; }},
        {"the font tab", [](SkinDocument&, PreviewState& s) { s.tab = kTabFont; }},
        {"a check scene's scenario",
         [](SkinDocument&, PreviewState& s) {
             s.tab = kTabCheck;
             s.scene = 3;
         }},
        {"the status scene", [](SkinDocument&, PreviewState& s) { s.scene = 1; }},
        {"the horizontal window tab",
         [](SkinDocument&, PreviewState& s) { s.tab = kTabHorizontal; }},
        {"its split layout", [](SkinDocument&, PreviewState& s) { s.horizontalSplit = true; }},
        {"the edit of the shown window",
         [](SkinDocument& d, PreviewState&) { d.splitH.header.offsetY += 3; }},
        {"the information tab on black",
         [](SkinDocument&, PreviewState& s) {
             s.tab = kTabInfo;
             s.background = 2;
         }},
        {"the edits taken back",
         [&](SkinDocument& d, PreviewState&) {
             d.comboH.header = comboH;
             d.comboH.compText = comboHText;
             d.status.header = status;
             d.resetPictureToDefault(11);
         }},
    };
    PreviewState state;
    const Canvas& shown = renderer_.Composition();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(doc_, state);
        renderer_.RebuildSkins(doc_, true, state);
        renderer_.RebuildSkins(doc_, false, state);
        const auto scenes = [](Canvas& layer) {
            layer.fill({0, 0, 30, 10}, 0xFF00FF00);
            return Size{30, 10};
        };
        renderer_.Render(state, 800, 600, scenes);
        PreviewRenderer fresh(1024, 2048);
        fresh.Load(doc_);
        fresh.RebuildSkins(doc_, false, state);
        fresh.Render(state, 800, 600, scenes);
        const Canvas& anew = fresh.Composition();
        ASSERT_EQ(shown.width(), anew.width());
        ASSERT_EQ(shown.height(), anew.height());
        EXPECT_EQ(
            std::memcmp(shown.pixels().data(), anew.pixels().data(), anew.pixels().byteSize()), 0);
    }
}

// An animation step is drawn: the window's layer is not kept past it.
TEST_F(PreviewRendererTest, AnAnimationStepShowsTheNextFrame) {
    static std::uint32_t now = 1000;
    SetTickSource([] { return now; });
    const std::vector<std::uint8_t> animated = testing::animatedGifBytes(60, 30, 3);
    doc_.setPictureData(9, animated);
    renderer_.Load(doc_);
    PreviewState state;
    state.tab = kTabFont;
    renderer_.Render(state, 800, 600);
    const LayoutContext& window = renderer_.WindowContext(kHorizontal);
    const std::uint32_t before = at(80 + window.width / 2, 20 + window.height / 2);
    EXPECT_FALSE(renderer_.StepAnimation()) << "the first step starts the clock";
    now += 500;
    EXPECT_TRUE(renderer_.StepAnimation());
    renderer_.Render(state, 800, 600);
    EXPECT_NE(at(80 + window.width / 2, 20 + window.height / 2), before);
    SetTickSource(nullptr);
}

// A window wider than any picture may be is drawn as far as the surface reaches, as a long one
// is.
TEST_F(PreviewRendererTest, AWindowWiderThanAnyPictureIsDrawnAsFarAsTheSurfaceReaches) {
    doc_.comboH.compText.cnFontSize = 300;
    doc_.comboH.compText.enFontSize = 300;
    PreviewState state;
    state.tab = kTabCheck;
    state.scene = 2;  // the long input
    renderer_.RebuildSkins(doc_, false, state);
    const LayoutContext& window = renderer_.WindowContext(kHorizontal);
    Size content;
    do {
        content = renderer_.Render(state, 800, 600);
    } while (renderer_.GrowFor(content));
    ASSERT_GT(window.width, kMaxImageSide);
    const int shownRight = std::min(80 + window.width, renderer_.Composition().width());
    EXPECT_TRUE(painted({80, 20, 80 + 200, 20 + window.height}, kPreviewBackgrounds[0]));
    EXPECT_TRUE(
        painted({shownRight - 200, 20, shownRight, 20 + window.height}, kPreviewBackgrounds[0]));
}

// A renderer of an installed skin hands the shared cache the settings its load reads (its
// theme colours): while it lives, a document drawn by another renderer is drawn as a fresh
// renderer draws it, and once it is gone, its settings are not read any more.
TEST_F(PreviewRendererTest, TheSettingsOfAnInstalledSkinAreReadWhileTheirRendererLives) {
    PreviewState state;
    state.tab = kTabFont;
    auto expectDrawnAnew = [&] {
        renderer_.RebuildSkins(doc_, false, state);
        renderer_.Render(state, 800, 600);
        PreviewRenderer fresh(1024, 2048);
        fresh.Load(doc_);
        fresh.RebuildSkins(doc_, false, state);
        fresh.Render(state, 800, 600);
        const Canvas& shown = renderer_.Composition();
        const Canvas& anew = fresh.Composition();
        ASSERT_EQ(shown.pixels().byteSize(), anew.pixels().byteSize());
        EXPECT_EQ(
            std::memcmp(shown.pixels().data(), anew.pixels().data(), anew.pixels().byteSize()), 0);
    };
    renderer_.RebuildSkins(doc_, false, state);
    renderer_.Render(state, 800, 600);
    {
        auto installed = std::make_unique<PreviewRenderer>(1024, 2048);
        SkinSettings settings{};
        settings.themeColour = 0xFF62B800;  // the green theme, with its own text colours
        installed->LoadInstalled(settings);
        {
            SCOPED_TRACE("the installed skin's renderer lives");
            expectDrawnAnew();
        }
    }
    SCOPED_TRACE("the installed skin's renderer is gone");
    expectDrawnAnew();
}

TEST_F(PreviewRendererTest, SurfacesGrowForLargerContent) {
    EXPECT_FALSE(renderer_.GrowFor({900, 2000}));
    EXPECT_TRUE(renderer_.GrowFor({1000, 2100}));
    EXPECT_EQ(renderer_.Composition().width(), 1080);
    EXPECT_EQ(renderer_.Composition().height(), 2300);
    // Taller than any picture may be: a large skin at twice the DPI.
    EXPECT_TRUE(renderer_.GrowFor({1000, 10000}));
    EXPECT_EQ(renderer_.Composition().height(), 10200);
    // Beyond what a surface may hold, it grows as far as it may, and keeps what it has.
    EXPECT_TRUE(renderer_.GrowFor({10000, 30000}));
    EXPECT_EQ(renderer_.Composition().width(), 10080);
    EXPECT_EQ(renderer_.Composition().height(), int(kMaxImagePixels / 10080));
    EXPECT_FALSE(renderer_.GrowFor({10000, 30000}));
    EXPECT_FALSE(renderer_.Composition().pixels().isEmpty());
}

// Canvases made ahead for what a render would grow are the ones it draws into: the render
// after them grows nothing, and draws what growing as it goes draws.
TEST_F(PreviewRendererTest, CanvasesMadeAheadForAGrowthAreTheOnesTheRenderDrawsInto) {
    // The window tabs show the view: their surface never grows, their layer does.
    struct Case {
        const char* name;
        int tab;
        int scene;
        bool split;
        Size surface;
        bool surfaceGrows;
    };
    const Case cases[] = {
        {"information", kTabInfo, 0, false, {200, 100}, true},
        {"font", kTabFont, 0, false, {200, 100}, true},
        {"horizontal window", kTabHorizontal, 0, false, {1000, 800}, false},
        {"vertical split window", kTabVertical, 0, true, {1000, 800}, false},
        {"long input", kTabCheck, 2, false, {200, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewState state;
        state.tab = c.tab;
        state.scene = c.scene;
        state.verticalSplit = c.split;
        auto loaded = [&] {
            auto renderer = std::make_unique<PreviewRenderer>(c.surface.cx, c.surface.cy);
            renderer->Load(doc_);
            renderer->RebuildSkins(doc_, false, state);
            return renderer;
        };
        std::unique_ptr<PreviewRenderer> growing = loaded();
        Size grownContent;
        do {
            grownContent = growing->Render(state, 800, 600);
        } while (growing->GrowFor(grownContent));

        std::unique_ptr<PreviewRenderer> ahead = loaded();
        const PreviewGrowth growth = ahead->GrowthFor(state, 800, 600);
        EXPECT_EQ(growth.surface != Size{}, c.surfaceGrows);
        EXPECT_GT(growth.bytes(), 4 * std::uint64_t(growth.surface.cx) * growth.surface.cy);
        PreviewCanvases canvases = growth.makeCanvases();
        const std::uint8_t* madeSurface =
            canvases.surface ? canvases.surface->pixels().data() : nullptr;
        ahead->Adopt(std::move(canvases));
        const Size content = ahead->Render(state, 800, 600);
        if (c.surfaceGrows) {
            EXPECT_EQ(ahead->Composition().pixels().data(), madeSurface);
        }
        EXPECT_EQ(content, grownContent);
        EXPECT_FALSE(ahead->GrowFor(content));
        EXPECT_EQ(ahead->GrowthFor(state, 800, 600).bytes(), 0u);

        const Canvas& expected = growing->Composition();
        const Canvas& drawn = ahead->Composition();
        ASSERT_EQ(drawn.width(), expected.width());
        ASSERT_EQ(drawn.height(), expected.height());
        EXPECT_EQ(std::memcmp(drawn.pixels().data(), expected.pixels().data(),
                              expected.pixels().byteSize()),
                  0);
    }
}

// The status scenes are measured only as they are drawn, so nothing is made ahead for them.
TEST_F(PreviewRendererTest, NothingIsMadeAheadForTheStatusScenes) {
    PreviewState state;
    state.tab = kTabCheck;
    state.scene = 1;
    PreviewRenderer small(200, 100);
    small.Load(doc_);
    EXPECT_EQ(small.GrowthFor(state, 800, 600).bytes(), 0u);
}

}  // namespace
}  // namespace tandel
