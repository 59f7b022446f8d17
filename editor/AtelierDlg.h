// The editor's main window: the tab column with the pages, the preview of the skin as the
// input method draws it, the edit area some pages draw into, the scroll bars, the background
// selector, the menus with the file commands and the edit history, and the timers.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "EditorHost.h"
#include "GuideTracker.h"
#include "IDlg.h"
#include "PartKeys.h"
#include "PlatformServices.h"
#include "PreviewRenderer.h"

class QAction;
class QKeySequence;
class QScrollBar;
class QTabWidget;

namespace tandel {

class BackgroundSelector;
class CDlgCheck;
class EditArea;
class EditAreaZoom;
class EditHistory;
class FcitxApply;
class FileWork;
class PreviewView;
class RecentSkins;
class RecoveryCopy;
class SkinDocument;
struct RecoverySource;

inline constexpr char16_t kEditorTitle[] = u"澜石输入法 皮肤编辑器";
inline constexpr char16_t kMessageCaption[] = u"澜石输入法皮肤编辑器";

class CAtelierDlg : public QMainWindow, public IEditorHost {
    Q_OBJECT
public:
    // Makes the page of tabs 0 to 4: a widget that is also an IDlg, or null for the editor's
    // own page of that tab. The check page of tab 5 is always the wizard.
    using PageFactory = std::function<QWidget*(int tab, SkinDocument& document)>;

    CAtelierDlg(SkinDocument& document, PlatformServices& services, QWidget* parent = nullptr,
                const PageFactory& pages = {});
    ~CAtelierDlg() override;

    // What the pages ask of the main window.
    int RebuildSkins(bool statusOnly) override;
    void RedrawPreview() override;
    void SetSkinChanged(bool changed) override { skinChanged_ = changed; }
    void BeginStep(const QString& name, const void* typingIn) override;
    void EndStep() override;
    void SetEditAreaFlag(int windowKind, bool shown) override;
    void SetSplitFlag(int windowKind, bool split) override;
    bool EditAreaShown() const override;
    Rect WindowRect() const override { return renderer_.WindowRect(); }
    Rect InnerRect() const override { return renderer_.InnerRect(); }
    QPoint PreviewOrigin() const override;
    double EditZoom() const override;
    void SetGuideCursor(Qt::CursorShape shape) override;
    int BackgroundIndex() const override { return backgroundIndex_; }
    void SetBackgroundIndex(int index) override;
    QColor BackgroundColour() const override;
    void SetWizardScene(int scene) override { wizardScene_ = scene; }
    void SetBackgroundCycling(bool on) override;
    void OnSave() override;
    PlatformServices& Services() override { return services_; }
    QWidget* Window() override { return this; }

    // The file commands.
    void OnNew();
    void OnOpen();
    void OnSaveAs();
    void OnSaveAndInstall();
    void OnImportFcitx5();
    void OnExportFcitx5();
    void OnApplyFcitx5();
    void OnPackageFcitx5();
    void OnExit() { close(); }
    void OnAbout();
    void OnHelp();
    void OpenFile(const QString& path);
    // A recovery copy left by an editor that crashed (in a signed file), shown as the skin of
    // skinPath (empty for a new skin) that is not saved yet; false when it cannot be read.
    bool OpenRecovered(const QString& copy, const QString& skinPath);
    // A skin of the recently opened list: Open for that path, after the save prompt.
    void OpenRecent(const QString& path);
    void OnDropFiles(const QStringList& paths);
    // The skin given on the command line of a first start.
    void OpenStartFiles(const QStringList& paths);
    // A second start asked for this editor: restore it and bring it to the front. Its files
    // wait until no modal window is open, then open as Open opens them, after the save prompt.
    void WakeUp(const QStringList& paths);

    void SelectTab(int index);
    void LayoutControls(int width, int height);

    // The selector, the mouse and the scroll bars, as the window's handlers call them;
    // points are in the window's client coordinates.
    void OnLeftButtonDown(QPoint point);
    void OnLeftButtonUp(QPoint point);
    void OnMouseMove(QPoint point);
    void OnScroll(bool vertical, int request, int thumb);
    void OnWheel(int delta);
    void OnAnimationTimer();
    void OnCycleTimer();

    // State other parts read.
    int CurrentTab() const { return currentTab_; }
    // The page of the current tab when it draws over the preview and the edit area.
    IGuideTracker* CurrentGuidePage() const;
    bool ButtonDown() const { return buttonDown_; }
    int HitPart() const { return hitPart_; }
    bool SplitFlag(int windowKind) const;
    bool EditAreaFlag(int windowKind) const;
    int WizardScene() const { return wizardScene_; }
    bool SkinChanged() const { return skinChanged_; }
    bool Loading() const { return loading_; }
    const QString& CurrentPath() const { return currentPath_; }
    int Untitled() const { return untitled_; }
    bool SaveSucceeded() const { return saveSucceeded_; }
    bool CyclingBackground() const { return cycleTimer_.isActive(); }
    int LeftColumnWidth() const { return leftColumn_; }
    QScrollBar* VerticalBar() const { return verticalBar_; }
    QScrollBar* HorizontalBar() const { return horizontalBar_; }
    QWidget* Preview() const;
    QWidget* EditAreaWidget() const;
    QWidget* Selector() const;
    QTabWidget* Tabs() const { return tabs_; }
    IDlg* Page(int index) const;
    CDlgCheck* CheckPage() const { return check_; }
    PreviewRenderer& Renderer() { return renderer_; }
    EditHistory& History() const { return *history_; }
    EditAreaZoom& Zoom() const { return *zoom_; }
    PartKeys& Keys() { return partKeys_; }
    RecoveryCopy& Recovery() const { return *recovery_; }
    RecentSkins& Recent() const { return *recent_; }
    FileWork& FileTasks() const { return *fileWork_; }
    // Screen pixels per window unit: the preview, its content and its scroll offset are in
    // screen pixels, the window's layout in units.
    double PixelRatio() const override { return renderer_.PixelRatio(); }
    QPoint ScrollOffset() const { return scrollOffset_; }
    Size Content() const { return content_; }
    const QStringList& PendingFiles() const { return pendingFiles_; }

    // The scroll requests of the bars.
    enum ScrollRequest { kLineUp, kLineDown, kPageUp, kPageDown, kThumbTrack, kTop, kBottom };

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first of the files when it is a skin file; otherwise the message for a file of another
    // type, and nothing.
    QString skinFileOf(const QStringList& paths);
    void createMenus();
    // The key works whatever page control has the focus, beside the item whose text names it.
    void addShortcut(const QKeySequence& key, QAction* item);
    void connectScrollBar(QScrollBar* bar);
    void openPendingFiles();
    // The save prompt before the skin is replaced or the window closes: false keeps the skin
    // (cancelled, or its save did not complete).
    bool maySetSkinAside();
    void createPages(const PageFactory& factory);
    QWidget* ownPage(int tab);
    void renderPreview();
    // The preview's view in the surface's screen pixels.
    Size viewInPixels() const;
    // Makes the surfaces the preview grows into for a skin just opened on the worker, when they
    // are large, before anything is drawn into them.
    void growPreviewAhead();
    void updateScrollBars(int viewWidth, int viewHeight);
    PreviewState previewState() const;
    // The information page's check and stamp, and the skin id from its name and author.
    bool applyInformation();
    bool saveDocument(const QString& path);
    void reloadPagesAfterNew();
    void reloadPagesAfterOpen();
    // After a skin file was read into the document: it is the skin of path, on every page.
    void showOpenedSkin(const QString& path);
    RecoverySource recoverySource() const;
    // After an undo or a redo: every page, tree and picture cache shows the document as it now
    // is, on the same tab, then the preview.
    void showRestoredSkin();
    QString saveFileName(const QString& title);
    int message(const QString& text, MessageIcon icon);

    SkinDocument& document_;
    PlatformServices& services_;
    PreviewRenderer renderer_;
    EditHistory* history_;
    EditAreaZoom* zoom_;
    PartKeys partKeys_{*this};
    RecoveryCopy* recovery_;
    RecentSkins* recent_ = nullptr;
    FcitxApply* fcitxApply_ = nullptr;
    FileWork* fileWork_;
    QTabWidget* tabs_ = nullptr;
    PreviewView* preview_ = nullptr;
    EditArea* editArea_ = nullptr;
    QScrollBar* verticalBar_ = nullptr;
    QScrollBar* horizontalBar_ = nullptr;
    BackgroundSelector* selector_ = nullptr;
    std::array<IDlg*, 6> pages_{};
    CDlgCheck* check_ = nullptr;
    QTimer animationTimer_;
    QTimer cycleTimer_;
    QTimer pendingTimer_;
    QStringList pendingFiles_;

    int currentTab_ = 0;
    int wizardScene_ = 0;
    bool horizontalSplit_ = false;
    bool verticalSplit_ = false;
    bool horizontalEditArea_ = true;
    bool verticalEditArea_ = true;
    bool skinChanged_ = true;
    bool loading_ = false;
    int leftColumn_ = 320;
    int editAreaTop_ = 0;
    QPoint previousPoint_;
    bool buttonDown_ = false;
    int hitPart_ = -1;
    QString currentPath_;
    int untitled_ = -1;
    bool saveSucceeded_ = false;
    int backgroundIndex_ = 0;
    bool verticalBarNeeded_ = false;
    bool horizontalBarNeeded_ = false;
    QPoint scrollOffset_;
    Size content_;
};

}  // namespace tandel
