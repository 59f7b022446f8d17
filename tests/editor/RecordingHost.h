// A main window for page tests: it records the calls that reach it, in order.
#pragma once

#include <QStringList>
#include <QWidget>

#include "EditorHost.h"
#include "FakeServices.h"

namespace tandel::testing {

// Only rebuild, redraw and the changed flag are recorded. Every other call does nothing or returns
// a fixed value, such as origin (80, 100), pixel ratio 1 and empty rectangles.
class RecordingHost : public QWidget, public IEditorHost {
public:
    int RebuildSkins(bool) override {
        calls << QStringLiteral("rebuild");
        // Reports 1 whatever flag it is given.
        return 1;
    }
    void RedrawPreview() override { calls << QStringLiteral("redraw"); }
    void SetSkinChanged(bool changed) override {
        calls << (changed ? QStringLiteral("changed") : QStringLiteral("unchanged"));
    }
    void BeginStep(const QString&, const void*) override {}
    void EndStep() override {}
    int BackgroundIndex() const override { return 0; }
    void SetBackgroundIndex(int) override {}
    QColor BackgroundColour() const override { return background; }
    void SetWizardScene(int) override {}
    void SetBackgroundCycling(bool) override {}
    void OnSave() override {}
    PlatformServices& Services() override { return services; }
    QWidget* Window() override { return this; }
    void SetEditAreaFlag(int, bool) override {}
    void SetSplitFlag(int, bool) override {}
    bool EditAreaShown() const override { return false; }
    Rect WindowRect() const override { return {}; }
    Rect InnerRect() const override { return {}; }
    double PixelRatio() const override { return 1.0; }
    QPoint PreviewOrigin() const override { return {80, 100}; }
    void SetGuideCursor(Qt::CursorShape) override {}

    FakeServices services;
    // Entries are "rebuild", "redraw", "changed" or "unchanged", appended in call order, so a test
    // can check which calls came and in what sequence.
    QStringList calls;
    QColor background = Qt::white;
};

}  // namespace tandel::testing
