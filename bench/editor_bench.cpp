// The editor on Qt's offscreen platform: from an edit of the document to the end of the
// preview's redraw on the information tab (the engine objects reloaded, the preview composed
// and painted), for a new skin and for the heavy skin; one mouse move that drags a stretch
// guide of the horizontal window's background, to the end of the repaint of the preview and the
// edit area; and from the start of the program to the first painted preview.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include "AtelierDlg.h"
#include "HeavySkin.h"
#include "PlatformServices.h"

using namespace tandel;

namespace {

// Nothing the benchmarks do asks the desktop for anything.
class NoServices : public PlatformServices {
public:
    QString OpenFileName(QWidget*, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    int ShowMessage(QWidget*, const QString&, const QString&, MessageIcon,
                    MessageButtons) override {
        return kMessageOk;
    }
    int SavePrompt(QWidget*) override { return kSavePromptNo; }
    bool StartProgram(const QString&, const QString&) override { return false; }
    bool OpenWebPage(const QString&) override { return false; }
    QColor PickColour(QWidget*) override { return {}; }
    QColor ScreenPixel(QPoint) override { return {}; }
};

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

qint64 gApplicationStartNs = 0;

void editToRedraw(benchmark::State& state, SkinDocument& document) {
    NoServices services;
    CAtelierDlg window(document, services);
    window.resize(1000, 760);
    window.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // What a page does on an edit, then what the window does after it.
        document.comboH.compText.marginLeft = std::uint16_t(11 + (++step & 1));
        window.SetSkinChanged(true);
        window.RebuildSkins(false);
        window.RedrawPreview();
        window.Preview()->repaint();
    }
}

void BM_EditToRedrawNewSkin(benchmark::State& state) {
    SkinDocument document;
    editToRedraw(state, document);
}
BENCHMARK(BM_EditToRedrawNewSkin)->Unit(benchmark::kMillisecond);

void BM_EditToRedrawHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    editToRedraw(state, document);
}
BENCHMARK(BM_EditToRedrawHeavySkin)->Unit(benchmark::kMillisecond);

// Drags the left stretch guide of the horizontal window's background to and fro by a pixel.
void dragStretchGuide(benchmark::State& state, SkinDocument& document) {
    NoServices services;
    CAtelierDlg window(document, services);
    window.resize(1000, 760);
    window.show();
    window.Tabs()->setCurrentIndex(kTabHorizontal);
    QApplication::processEvents();
    QWidget* area = window.EditAreaWidget();
    area->repaint();
    // The guide is where the pointer resting on it is told so.
    const int y = area->height() / 2;
    QPoint guide;
    for (int x = 0; x < area->width() && window.HitPart() == -1; ++x) {
        guide = area->mapTo(window.centralWidget(), QPoint(x, y));
        window.OnMouseMove(guide);
    }
    if (window.HitPart() != 0) {
        state.SkipWithError("no stretch guide under the pointer");
        return;
    }
    window.OnLeftButtonDown(guide);
    const int before = document.comboH.header.stretch.left;
    window.OnMouseMove(guide + QPoint(1, 0));
    if (document.comboH.header.stretch.left != before + 1) {
        state.SkipWithError("the guide does not follow the pointer");
        return;
    }
    int step = 1;
    for (auto _ : state) {
        window.OnMouseMove(guide + QPoint(++step & 1, 0));
        window.Preview()->repaint();
        area->repaint();
    }
    window.OnLeftButtonUp(guide);
}

void BM_GuideDragNewSkin(benchmark::State& state) {
    SkinDocument document;
    dragStretchGuide(state, document);
}
BENCHMARK(BM_GuideDragNewSkin)->Unit(benchmark::kMillisecond);

void BM_GuideDragHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    dragStretchGuide(state, document);
}
BENCHMARK(BM_GuideDragHeavySkin)->Unit(benchmark::kMillisecond);

// The main window made, shown and its preview painted once; the application object's own
// start (made once per process, before the benchmarks) is added as a counter.
void BM_StartToFirstPreview(benchmark::State& state) {
    NoServices services;
    static double firstMs = -1;  // the cold start: fonts, pictures and caches made the first time
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        SkinDocument document;
        CAtelierDlg window(document, services);
        PaintCounter counter;
        window.Preview()->installEventFilter(&counter);
        window.show();
        while (counter.paints == 0) {
            QApplication::processEvents();
        }
        if (firstMs < 0) {
            firstMs = double(clock.nsecsElapsed()) / 1e6;
        }
    }
    state.counters["applicationStartMs"] = double(gApplicationStartNs) / 1e6;
    state.counters["firstStartMs"] = firstMs;
}
BENCHMARK(BM_StartToFirstPreview)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    gApplicationStartNs = clock.nsecsElapsed();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
