// What the pages ask of the main window that owns them.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <Qt>

#include "Geometry.h"

class QWidget;

namespace tandel {

class PlatformServices;

class IEditorHost {
public:
    virtual ~IEditorHost() = default;

    // Reloads the engine objects from the skin document (only the status bar with statusOnly)
    // when the skin changed and no file is loading; then the preview is redrawn by
    // RedrawPreview.
    virtual int RebuildSkins(bool statusOnly) = 0;
    virtual void RedrawPreview() = 0;
    // Marks the document changed: the next rebuild reloads the engine objects.
    virtual void SetSkinChanged(bool changed) = 0;
    // Where a step of the author's edit history begins and ends (see EditStep). A step begun
    // inside another belongs to it. typingIn: the field whose typed keys and spins the step
    // is; the steps of one field that follow one another with nothing between make one.
    virtual void BeginStep(const QString& name, const void* typingIn) = 0;
    virtual void EndStep() = 0;

    // The window tabs, by window kind (3 horizontal, 4 vertical): whether the edit area shows
    // below the preview, and whether the preview shows the split layout rather than the
    // combined one. Each lays the window out again and redraws.
    virtual void SetEditAreaFlag(int windowKind, bool shown) = 0;
    virtual void SetSplitFlag(int windowKind, bool split) = 0;
    virtual bool EditAreaShown() const = 0;
    // From the last drawing of a window tab, in screen pixels from the skin's origin: the whole
    // input window (root 1) and its inner candidate part (root 2).
    virtual Rect WindowRect() const = 0;
    virtual Rect InnerRect() const = 0;
    // Screen pixels per window unit, and where the window tabs draw the skin's origin in the
    // preview, in screen pixels.
    virtual double PixelRatio() const = 0;
    virtual QPoint PreviewOrigin() const = 0;
    // How much the edit area magnifies the skin beyond the engine's size: 1 to 8.
    virtual double EditZoom() const { return 1.0; }
    // The pointer over the preview and the edit area while a guide is under it.
    virtual void SetGuideCursor(Qt::CursorShape shape) = 0;

    // The preview background: 0 white, 1 green, 2 black, 3 red.
    virtual int BackgroundIndex() const = 0;
    virtual void SetBackgroundIndex(int index) = 0;
    virtual QColor BackgroundColour() const = 0;

    // The check wizard's scene, and the background cycling of its first scene.
    virtual void SetWizardScene(int scene) = 0;
    virtual void SetBackgroundCycling(bool on) = 0;
    virtual void OnSave() = 0;

    virtual PlatformServices& Services() = 0;
    virtual QWidget* Window() = 0;
};

}  // namespace tandel
