// The editor on Qt's offscreen platform: from an edit of the document to the end of the
// preview's redraw on the information tab (the engine objects reloaded, the preview composed
// and painted), for a new skin and for the heavy skin, also at 192 DPI; one mouse move that drags a
// guide of the horizontal window (a stretch band of its background, a margin of its candidate box),
// to the end of the repaint of the preview and the edit area, also with the edit area at 800 %; a
// status item's guide dragged on the status tab of the heavy skin; a step of the edit history taken
// on the heavy skin, and an undo on its horizontal window tab to the end of the repaint; the window
// thread's share of a recovery copy of the heavy skin, and the redraw of an edit while copies are
// written; from the start of the program to the first painted preview; and the start with the heavy
// skin's file.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "AtelierDlg.h"
#include "DlgInPutWindow.h"
#include "DlgSkinStatus.h"
#include "Dpi.h"
#include "EditAreaZoom.h"
#include "EditHistory.h"
#include "HeavySkin.h"
#include "PlatformServices.h"
#include "PreviewWidgets.h"
#include "RecoveryCopy.h"
#include "SkinHistory.h"
#include "SkinInfo.h"
#include "SkinSignature.h"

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
    QString FolderName(QWidget*, const QString&, const QString&, const QStringList&) override {
        return {};
    }
    int SavePrompt(QWidget*) override { return kSavePromptNo; }
    bool StartProgram(const QString&, const QString&) override { return false; }
    bool OpenWebPage(const QString&) override { return false; }
    QString ChooseItem(QWidget*, const QString&, const QString&, const QStringList&,
                       int) override {
        return {};
    }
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

// With writingCopies, each edit also hands the recovery copy's worker the newest state, so that
// it writes copies all along.
void editToRedraw(benchmark::State& state, SkinDocument& document, bool writingCopies = false) {
    NoServices services;
    CAtelierDlg window(document, services);
    window.resize(1000, 760);
    window.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // What a page does on an edit, then what the window does after it.
        document.comboH.compText.marginLeft = std::uint16_t(11 + (++step & 1));
        if (writingCopies) {
            window.Recovery().Write();
        }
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

int twiceTheDpi() {
    return 192;
}

// The same with the engine scaling every picture for a screen of 192 DPI.
void BM_EditToRedrawHeavySkinAt192Dpi(benchmark::State& state) {
    SetScreenDpiSource(&twiceTheDpi);
    CDPI::Instance().Refresh();
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    editToRedraw(state, document);
    SetScreenDpiSource(nullptr);
    CDPI::Instance().Refresh();
}
BENCHMARK(BM_EditToRedrawHeavySkinAt192Dpi)->Unit(benchmark::kMillisecond);

// Picks a node of the horizontal window's combined tree, then drags the first vertical guide the
// pointer meets across the widget to and fro by a pixel: with the background picked its left
// stretch band in the edit area, with the candidate box its left margin over the preview.
// value: what the guide changes; zoomSteps: how many levels the edit area is magnified by
// first; move: the pixels that make one skin pixel at that level.
void dragGuide(benchmark::State& state, SkinDocument& document, int node,
               const std::uint16_t& value, int zoomSteps = 0, int move = 1) {
    NoServices services;
    CAtelierDlg window(document, services);
    window.resize(1000, 760);
    window.show();
    window.Tabs()->setCurrentIndex(kTabHorizontal);
    QApplication::processEvents();
    auto* page = dynamic_cast<CDlgInPutWindow*>(window.Page(kTabHorizontal));
    page->VisibleTree()->setCurrentItem(page->VisibleTree()->topLevelItem(node));
    for (int level = 0; level < zoomSteps; ++level) {
        window.Zoom().ZoomInAction()->trigger();
    }
    auto* area = dynamic_cast<EditArea*>(window.EditAreaWidget());
    // Magnified, the picture's left edge, where its left band lies, is scrolled to.
    area->HorizontalBar()->setValue(0);
    QWidget* widget = window.EditAreaShown() ? window.EditAreaWidget() : window.Preview();
    widget->repaint();
    // The guide is where the pointer resting on it is told so.
    const int y = widget->height() - 20;
    QPoint guide;
    for (int x = 0; x < widget->width() && window.HitPart() == -1; ++x) {
        guide = widget->mapTo(window.centralWidget(), QPoint(x, y));
        window.OnMouseMove(guide);
    }
    if (window.HitPart() != 0) {
        state.SkipWithError("no guide under the pointer");
        return;
    }
    window.OnLeftButtonDown(guide);
    const int before = value;
    window.OnMouseMove(guide + QPoint(move, 0));
    if (value != before + 1) {
        state.SkipWithError("the guide does not follow the pointer");
        return;
    }
    int step = 1;
    for (auto _ : state) {
        window.OnMouseMove(guide + QPoint((++step & 1) * move, 0));
        window.Preview()->repaint();
        window.EditAreaWidget()->repaint();
    }
    window.OnLeftButtonUp(guide);
}

void BM_GuideDragNewSkin(benchmark::State& state) {
    SkinDocument document;
    dragGuide(state, document, 0, document.comboH.header.stretch.left);
}
BENCHMARK(BM_GuideDragNewSkin)->Unit(benchmark::kMillisecond);

void BM_GuideDragHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    dragGuide(state, document, 0, document.comboH.header.stretch.left);
}
BENCHMARK(BM_GuideDragHeavySkin)->Unit(benchmark::kMillisecond);

// The same at 800 %, where the edit area shows a 6400 x 4800 picture through its scroll bars.
void BM_GuideDragHeavySkinAt800(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    dragGuide(state, document, 0, document.comboH.header.stretch.left, 5, 8);
}
BENCHMARK(BM_GuideDragHeavySkinAt800)->Unit(benchmark::kMillisecond);

void BM_MarginGuideDragNewSkin(benchmark::State& state) {
    SkinDocument document;
    dragGuide(state, document, 2, document.comboH.candText.marginLeft);
}
BENCHMARK(BM_MarginGuideDragNewSkin)->Unit(benchmark::kMillisecond);

void BM_MarginGuideDragHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    dragGuide(state, document, 2, document.comboH.candText.marginLeft);
}
BENCHMARK(BM_MarginGuideDragHeavySkin)->Unit(benchmark::kMillisecond);

// A status item's guide dragged on the status tab of the heavy skin, one pixel to and fro: from
// the mouse move to the end of the edit area's redraw.
void BM_DragStatusGuideHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    NoServices services;
    CAtelierDlg window(document, services);
    window.resize(1000, 760);
    window.show();
    QApplication::processEvents();
    window.Tabs()->setCurrentIndex(kTabStatus);
    auto* status = dynamic_cast<CDlgSkinStatus*>(window.Page(kTabStatus));
    status->Tree()->setCurrentItem(status->Node(QStringLiteral("中文")));
    QWidget* area = window.EditAreaWidget();
    area->repaint();
    QPoint at = area->mapTo(window.centralWidget(), QPoint(status->View().Guides().left, 100));
    window.OnLeftButtonDown(at);
    int step = 0;
    for (auto _ : state) {
        at.rx() += (++step & 1) != 0 ? 1 : -1;
        window.OnMouseMove(at);
        area->repaint();
    }
    if (window.HitPart() != 0) {
        state.SkipWithError("the left guide was not dragged");
    }
    window.OnLeftButtonUp(at);
}
BENCHMARK(BM_DragStatusGuideHeavySkin)->Unit(benchmark::kMillisecond);

// The snapshot of the document a step of the edit history takes when it ends, with the layout
// step that brings the records it derives up to date; and the whole record of a step: the
// snapshot, its comparison with the last one and the history's bounds.
void BM_TakeSnapshotHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    document.layOut();
    int step = 0;
    for (auto _ : state) {
        document.comboH.compText.marginLeft = std::uint16_t(11 + (++step & 1));
        SkinSnapshot snapshot = document.takeSnapshot();
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_TakeSnapshotHeavySkin)->Unit(benchmark::kMicrosecond);

void BM_RecordStepHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    SkinHistory history(document);
    int step = 0;
    for (auto _ : state) {
        document.comboH.compText.marginLeft = std::uint16_t(11 + (++step & 1));
        history.record(u"修改左边预留");
    }
    state.counters["steps"] = double(history.undoCount());
}
BENCHMARK(BM_RecordStepHeavySkin)->Unit(benchmark::kMicrosecond);

// On the horizontal window tab of the heavy skin with its custom picture nodes, a margin edit
// undone and made again in turn: from the undo to the end of the repaint of the preview and
// the edit area.
void BM_UndoToRedrawHeavySkin(benchmark::State& state) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    NoServices services;
    CAtelierDlg window(document, services);
    window.resize(1000, 760);
    window.show();
    window.Tabs()->setCurrentIndex(kTabHorizontal);
    QApplication::processEvents();
    EditHistory& history = window.History();
    history.BeginStep(QStringLiteral("修改左边预留"), nullptr);
    document.comboH.compText.marginLeft = 30;
    history.EndStep();
    if (!history.Steps().canUndo()) {
        state.SkipWithError("the edit made no step");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        if ((++step & 1) != 0) {
            history.Undo();
        } else {
            history.Redo();
        }
        window.Preview()->repaint();
        window.EditAreaWidget()->repaint();
    }
}
BENCHMARK(BM_UndoToRedrawHeavySkin)->Unit(benchmark::kMillisecond);

// The recovery copies of these benchmarks go to a folder of their own.
class StateFolder {
public:
    StateFolder() : saved_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString((folder_ / "state").string()));
    }
    ~StateFolder() { qputenv("XDG_STATE_HOME", saved_); }

private:
    testing::TemporaryFolder folder_;
    QByteArray saved_;
};

// What a recovery copy of the heavy skin costs the window's thread: the history's state, the
// header with the information page's texts as typed, handed to the worker. The worker writes
// meanwhile, at its lower priority; a state handed over before the last was written is
// replaced, not queued.
void BM_RecoveryCopyWindowShareHeavySkin(benchmark::State& state) {
    StateFolder states;
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    NoServices services;
    CAtelierDlg window(document, services);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.Recovery().Write();
    }
}
BENCHMARK(BM_RecoveryCopyWindowShareHeavySkin)->Unit(benchmark::kMicrosecond);

// An edit of the heavy skin to the end of its redraw, as BM_EditToRedrawHeavySkin, while the
// worker writes recovery copies all along: each edit hands it the newest state.
void BM_EditToRedrawHeavySkinWhileCopying(benchmark::State& state) {
    StateFolder states;
    testing::TemporaryFolder folder;
    SkinDocument document;
    makeHeavyPreviewSkin(document, folder);
    editToRedraw(state, document, true);
}
BENCHMARK(BM_EditToRedrawHeavySkinWhileCopying)->Unit(benchmark::kMillisecond);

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

// The times of a widget's first paint, and of its first paint once something happened.
class PaintClock : public QObject {
public:
    PaintClock() { clock_.start(); }
    void markEvent() { eventMs_ = clock_.nsecsElapsed() / 1e6; }
    double firstPaintMs = -1;
    double paintAfterEventMs = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const double now = clock_.nsecsElapsed() / 1e6;
            if (firstPaintMs < 0) {
                firstPaintMs = now;
            }
            if (eventMs_ >= 0 && paintAfterEventMs < 0) {
                paintAfterEventMs = now;
            }
        }
        return false;
    }

private:
    QElapsedTimer clock_;
    double eventMs_ = -1;
};

// The editor started with the heavy skin's file, as the program does: the window is made and
// shown, and the skin opens once it shows. Counters: when the preview first painted (the window
// appeared), and when it painted the opened skin, from the window's making on; means over the
// iterations.
void BM_StartWithHeavySkinFile(benchmark::State& state) {
    testing::TemporaryFolder folder;
    const QString path = QString::fromStdString((folder / "heavy.tdskn").string());
    {
        testing::TemporaryFolder pictures;
        SkinDocument heavy;
        makeHeavyPreviewSkin(heavy, pictures);
        applySkinInfo(heavy.header, {u"重皮肤", u"Bench", u"", u""}, EmailRule::OptionalWhenEmpty);
        heavy.saveToFile(path.toStdString());
    }
    NoServices services;
    double windowShownMs = 0, skinShownMs = 0;
    for (auto _ : state) {
        PaintClock paints;
        SkinDocument document;
        CAtelierDlg window(document, services);
        window.Preview()->installEventFilter(&paints);
        window.show();
        bool opened = false;
        QTimer::singleShot(0, &window, [&] {
            window.OpenStartFiles({path});
            paints.markEvent();
            window.Preview()->update();
            opened = true;
        });
        while (!opened || paints.paintAfterEventMs < 0) {
            QApplication::processEvents();
        }
        windowShownMs += paints.firstPaintMs;
        skinShownMs += paints.paintAfterEventMs;
    }
    state.counters["windowShownMs"] = windowShownMs / double(state.iterations());
    state.counters["skinShownMs"] = skinShownMs / double(state.iterations());
}
BENCHMARK(BM_StartWithHeavySkinFile)->Unit(benchmark::kMillisecond);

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
