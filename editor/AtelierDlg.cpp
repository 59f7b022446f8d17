/*
 * The editor's main window. It builds the menus, the six tab pages, the preview, the edit area,
 * the scroll bars and the background selector, and it routes file commands, mouse input, keys and
 * drops to them. File commands run through fileWork_, so they wait while a file opens or saves.
 * Every command that replaces the skin first passes maySetSkinAside, which may save. Opening, new,
 * import and undo all reload the pages with loading_ set, then rebuild the renderer's skins, draw
 * once, and leave history_ and recovery_ matching the shown skin.
 */
#include "AtelierDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "CheckWizard.h"
#include "Dialogs.h"
#include "DlgInPutWindow.h"
#include "DlgSkinFont.h"
#include "DlgSkinInfo.h"
#include "DlgSkinStatus.h"
#include "DlgUpLoad.h"
#include "Dpi.h"
#include "EditAreaZoom.h"
#include "EditHistory.h"
#include "Environment.h"
#include "FcitxApply.h"
#include "FcitxExport.h"
#include "FcitxImport.h"
#include "FcitxPackage.h"
#include "FileWork.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "PreviewScrolling.h"
#include "PreviewWidgets.h"
#include "RecentSkins.h"
#include "RecoveryCopy.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "SkinInfo.h"
#include "SkinParser.h"
#include "SkinSignature.h"
#include "TextCodec.h"
#include "TreePage.h"

namespace tandel {
namespace {

const QString kSkinFilter = QStringLiteral("澜石输入法皮肤文件 (*.tdskn)|*.tdskn||");
const QString kSkinExtension = QStringLiteral("tdskn");

// Converts window units to the editor's DPI-scaled units.
int scaled(int value) {
    return CDPIEditor::Instance().ScaleValue(value);
}

QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

double screenPixelRatio() {
    // A missing primary screen counts as ratio 1.
    return screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
}

// The screen's size in its own pixels.
QSize screenPixels() {
    // Without a screen, 1920 x 1080 is assumed. At ratio 2, that becomes 3840 x 2160.
    const QSize units = screen() != nullptr ? screen()->size() : QSize(1920, 1080);
    return units * screenPixelRatio();
}

// A length in window units as screen pixels, covering the whole of the last partial unit.
int inPixels(int units, double ratio) {
    // Rounds up. For example, 101 units at ratio 1.5 is 151.5, which gives 152 pixels.
    return int(std::ceil(units * ratio));
}

QRect workArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The work area leaves out task bars and docks. It is 1920 x 1080 at the origin when there is
    // no screen.
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

}  // namespace

// The order of the body matters. recent_ and fcitxApply_ must exist before createMenus adds their
// items, and the pages are built before the tab signal is connected. history_ is reset last, so
// the values the pages settle while being built cannot be undone.
CAtelierDlg::CAtelierDlg(SkinDocument& document, PlatformServices& services, QWidget* parent,
                         const PageFactory& pages)
    : QMainWindow(parent),
      document_(document),
      services_(services),
      renderer_(screenPixels().width(), 2 * screenPixels().height()),
      history_(new EditHistory(document, this)),
      zoom_(new EditAreaZoom(this)),
      recovery_(new RecoveryCopy(
          RecoveryFolder::Default(), [this] { return recoverySource(); }, this)),
      fileWork_(new FileWork(this)) {
    // The renderer draws in screen pixels, so it needs the ratio before Load.
    renderer_.SetPixelRatio(screenPixelRatio());
    setWindowTitle(QString::fromUtf16(kEditorTitle));
    setWindowIcon(EditorIcon());
    setAcceptDrops(true);

    // The window is 1000 x 760, or the work area when that is smaller.
    QSize size(scaled(1000), scaled(760));
    const QRect work = workArea();
    // If either dimension is too large, both are replaced by the work area's size.
    if (work.width() < size.width() || work.height() < size.height()) {
        size = work.size();
    }
    // The work area's right and bottom edges, exclusive.
    setMinimumSize(std::min(scaled(1000), work.x() + work.width()) - 100,
                   std::min(scaled(760), work.y() + work.height()) - 100);
    resize(size);
    // Centres the window in the work area.
    move(work.center() - rect().center());

    auto* central = new QWidget(this);
    setCentralWidget(central);
    recent_ = new RecentSkins(RecentSkins::DefaultSettings(), this);
    // A recent file picked from the menu opens through OpenRecent, which still asks about unsaved
    // work.
    connect(recent_, &RecentSkins::Chosen, this, &CAtelierDlg::OpenRecent);
    fcitxApply_ = new FcitxApply(RecentSkins::DefaultSettings(), services_, this);
    createMenus();
    tabs_ = new QTabWidget(central);
    // All six captions fit the 320-pixel column, as the author needs to see every tab.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
    tabs_->setUsesScrollButtons(false);
    preview_ = new PreviewView(*this, central);
    editArea_ = new EditArea(*this, central);
    verticalBar_ = new QScrollBar(Qt::Vertical, central);
    horizontalBar_ = new QScrollBar(Qt::Horizontal, central);
    selector_ = new BackgroundSelector(*this, central);
    connectScrollBar(verticalBar_);
    connectScrollBar(horizontalBar_);
    // The edit area is shown only on the tabs where LayoutControls places it.
    editArea_->hide();
    // The tabs are added before currentChanged is connected, so the signal that adding the first
    // tab emits does not reach SelectTab during construction.
    createPages(pages);
    connect(tabs_, &QTabWidget::currentChanged, this, &CAtelierDlg::SelectTab);

    UseImageLayerForAnimation();
    renderer_.Load(document_);
    // Animation frames advance every 150 ms. The 3-second background cycle is only started by
    // SetBackgroundCycling.
    animationTimer_.setInterval(150);
    connect(&animationTimer_, &QTimer::timeout, this, &CAtelierDlg::OnAnimationTimer);
    animationTimer_.start();
    cycleTimer_.setInterval(3000);
    connect(&cycleTimer_, &QTimer::timeout, this, &CAtelierDlg::OnCycleTimer);
    // openPendingFiles restarts this single-shot timer itself while a modal box or file work holds
    // the open back, so it retries every 100 ms.
    pendingTimer_.setInterval(100);
    pendingTimer_.setSingleShot(true);
    connect(&pendingTimer_, &QTimer::timeout, this, &CAtelierDlg::openPendingFiles);
    // The filter is application-wide, so eventFilter sees keys for every child of this window and
    // wheel events over the scroll bars.
    qApp->installEventFilter(this);
    connect(history_, &EditHistory::Restored, this, &CAtelierDlg::showRestoredSkin);
    connect(zoom_, &EditAreaZoom::Changed, this, &CAtelierDlg::RedrawPreview);
    SetSkinFileDropHandler([this](const QString& path) { OnDropFiles({path}); });
    // Steps recorded by history_, and texts typed on the information page, both tell the recovery
    // copy that the skin changed.
    connect(history_, &EditHistory::Changed, recovery_, &RecoveryCopy::SkinChanged);
    if (auto* information = dynamic_cast<CDlgSkinInfo*>(Page(kTabInfo))) {
        connect(information, &CDlgSkinInfo::TextsEdited, recovery_, &RecoveryCopy::SkinChanged);
    }
    // The pages made and shown may have settled values of the document: undo starts here.
    history_->Reset();
}

CAtelierDlg::~CAtelierDlg() {
    // The filter and the drop handler both call into this window, so they are removed before it
    // goes.
    qApp->removeEventFilter(this);
    SetSkinFileDropHandler({});
    // The engine objects are gone with the window; their shared pictures and fonts go too.
    ResourceCache::Instance().releaseCache();
}

void CAtelierDlg::connectScrollBar(QScrollBar* bar) {
    // The bars start at 0..100 and hidden. updateScrollBars sets their real range and shows them
    // when the content overflows.
    bar->setRange(0, 100);
    bar->hide();
    // Wheeling over a bar scrolls as wheeling over the preview does, not by the bar's own step.
    bar->installEventFilter(this);
    // Each slider action becomes a request for OnScroll. Only a thumb drag passes the slider's
    // position.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        const bool vertical = bar == verticalBar_;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: OnScroll(vertical, kLineDown, 0); break;
            case QAbstractSlider::SliderSingleStepSub: OnScroll(vertical, kLineUp, 0); break;
            case QAbstractSlider::SliderPageStepAdd: OnScroll(vertical, kPageDown, 0); break;
            case QAbstractSlider::SliderPageStepSub: OnScroll(vertical, kPageUp, 0); break;
            case QAbstractSlider::SliderToMinimum: OnScroll(vertical, kTop, 0); break;
            case QAbstractSlider::SliderToMaximum: OnScroll(vertical, kBottom, 0); break;
            case QAbstractSlider::SliderMove:
                OnScroll(vertical, kThumbTrack, bar->sliderPosition());
                break;
            default: break;
        }
    });
}

// Builds the File, Edit, View and Help menus. Every file and help command runs through
// fileWork_->WhenIdle. The recent-files submenu follows Open, and the apply-on-save item follows
// Apply.
void CAtelierDlg::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    struct Command {
        const char16_t* text;
        QKeySequence shortcut;
        void (CAtelierDlg::*handler)();
    };
    const Command fileCommands[] = {
        {u"新建 (Ctrl+N)", QKeySequence(Qt::CTRL | Qt::Key_N), &CAtelierDlg::OnNew},
        {u"打开 (Ctrl+O)", QKeySequence(Qt::CTRL | Qt::Key_O), &CAtelierDlg::OnOpen},
        {u"保存 (Ctrl+S)", QKeySequence(Qt::CTRL | Qt::Key_S), &CAtelierDlg::OnSave},
        {u"另存为", {}, &CAtelierDlg::OnSaveAs},
        {u"保存并安装", {}, &CAtelierDlg::OnSaveAndInstall},
        {u"从 Fcitx5 主题导入…", {}, &CAtelierDlg::OnImportFcitx5},
        {u"导出为 Fcitx5 主题…", {}, &CAtelierDlg::OnExportFcitx5},
        {u"应用到 Fcitx5", {}, &CAtelierDlg::OnApplyFcitx5},
        {u"导出 Fcitx5 主题包…", {}, &CAtelierDlg::OnPackageFcitx5},
        {u"退出", {}, &CAtelierDlg::OnExit},
    };
    auto add = [this](QMenu* menu, const Command& command) {
        QAction* action = menu->addAction(QString::fromUtf16(command.text));
        // A command given while a file opens or saves waits for it.
        connect(action, &QAction::triggered, this, [this, handler = command.handler] {
            // The handler is captured by value, because the call may run later, once file work
            // finishes.
            fileWork_->WhenIdle([=, this] { (this->*handler)(); });
        });
        if (!command.shortcut.isEmpty()) {
            addShortcut(command.shortcut, action);
        }
    };
    for (const Command& command : fileCommands) {
        add(file, command);
        if (command.handler == &CAtelierDlg::OnOpen) {
            file->addMenu(recent_->Menu());
        }
        if (command.handler == &CAtelierDlg::OnApplyFcitx5) {
            file->addAction(fcitxApply_->ApplyOnSaveItem());
        }
    }
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    // Undo has one key and redo may have several; each gets a shortcut of its own through
    // addShortcut.
    edit->addAction(history_->UndoAction());
    edit->addAction(history_->RedoAction());
    addShortcut(EditHistory::UndoKey(), history_->UndoAction());
    for (const QKeySequence& key : EditHistory::RedoKeys()) {
        addShortcut(key, history_->RedoAction());
    }
    zoom_->AddItems(menuBar()->addMenu(QStringLiteral("视图(&V)")));
    // Each zoom item gets its key as a shortcut beside the item, in the same way as the file
    // commands.
    for (const auto& [key, item] : zoom_->Keys()) {
        addShortcut(key, item);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    add(help, {u"关于", {}, &CAtelierDlg::OnAbout});
    add(help, {u"使用帮助", QKeySequence(Qt::Key_F1), &CAtelierDlg::OnHelp});
}

void CAtelierDlg::addShortcut(const QKeySequence& key, QAction* item) {
    // The item's text names its shortcut already, so the shortcut lives beside the item rather
    // than on it, where the menu would show it a second time.
    auto* shortcut = new QShortcut(key, this);
    // ApplicationShortcut makes the key work whichever of the application's windows has focus,
    // including while a page holds it.
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, item, &QAction::trigger);
}

// The factory may supply the first five pages. Any widget it returns that is not an IDlg is
// deleted and replaced by the window's own page. The check page is always the window's own, and it
// is tab 5.
void CAtelierDlg::createPages(const PageFactory& factory) {
    const char16_t* const captions[6] = {u"信息",     u"字体",     u"状态栏",
                                         u"横排窗口", u"竖排窗口", u"检错"};
    for (int i = 0; i < 5; ++i) {
        // An empty factory gives null, which falls through to ownPage.
        QWidget* widget = factory ? factory(i, document_) : nullptr;
        IDlg* page = dynamic_cast<IDlg*>(widget);
        if (page == nullptr) {
            delete widget;
            widget = ownPage(i);
            page = dynamic_cast<IDlg*>(widget);
        }
        pages_[std::size_t(i)] = page;
        tabs_->addTab(widget, QString::fromUtf16(captions[i]));
    }
    check_ = new CDlgCheck;
    check_->SetDocument(&document_);
    pages_[5] = check_;
    tabs_->addTab(check_, QString::fromUtf16(captions[5]));
    // Every page learns its owner before any page is shown.
    for (IDlg* page : pages_) {
        page->SetOwner(this);
    }
    // Only the information page is shown at start. SelectTab shows the others as their tabs are
    // picked.
    pages_[kTabInfo]->Show(true);
}

QWidget* CAtelierDlg::ownPage(int tab) {
    // Tabs 3 and 4 use the same page class, given window kind 3 or 4. Any tab not handled above
    // gets kind 4.
    switch (tab) {
        case kTabInfo: {
            auto* page = new CDlgSkinInfo(document_, services_);
            page->SetUploadRunner(
                [this](const QString& file, const std::string& sender, const std::string& subject) {
                    RunSkinUpload(this, file, sender, subject);
                });
            return page;
        }
        case kTabFont: return new CDlgSkinFont(document_, services_);
        case kTabStatus: return new CDlgSkinStatus(document_, services_);
        case kTabHorizontal: return new CDlgInPutWindow(document_, services_, 3);
        default: return new CDlgInPutWindow(document_, services_, 4);
    }
}

IDlg* CAtelierDlg::Page(int index) const {
    // An index outside the six pages gives null, which the callers check or pass to dynamic_cast.
    return index >= 0 && index < int(pages_.size()) ? pages_[std::size_t(index)] : nullptr;
}

QWidget* CAtelierDlg::Preview() const {
    return preview_;
}
QWidget* CAtelierDlg::EditAreaWidget() const {
    return editArea_;
}
QWidget* CAtelierDlg::Selector() const {
    return selector_;
}

// ---- Layout and tabs ---------------------------------------------------------------------

void CAtelierDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The layout uses the central widget's size, so the menu bar's height is left out.
    LayoutControls(centralWidget()->width(), centralWidget()->height());
    RedrawPreview();
}

// Puts the 320-unit tab column on the left and fills the rest by tab. The status tab gets the edit
// area alone. A window tab gets a 400-unit preview above the edit area when that tab's edit area
// is on, and the preview alone otherwise. The other tabs get the preview beside whichever scroll
// bars updateScrollBars asked for.
void CAtelierDlg::LayoutControls(int width, int height) {
    leftColumn_ = scaled(320);
    const int L = leftColumn_;
    // editAreaTop_ stays 0 unless the preview sits above the edit area. OnMouseMove subtracts it
    // to find the point inside the view.
    editAreaTop_ = 0;
    if (preview_ != nullptr) {
        switch (currentTab_) {
            case kTabStatus:
                editArea_->setGeometry(L, 0, width - L, height);
                editArea_->show();
                preview_->hide();
                break;
            case kTabHorizontal:
            case kTabVertical:
                if (currentTab_ == kTabHorizontal ? horizontalEditArea_ : verticalEditArea_) {
                    const int H = scaled(400);
                    preview_->setGeometry(L, 0, width - L, H);
                    editArea_->setGeometry(L, H, width - L, height - H);
                    preview_->show();
                    editArea_->show();
                    editAreaTop_ = H;
                } else {
                    preview_->setGeometry(L, 0, width - L, height);
                    preview_->show();
                    editArea_->hide();
                }
                break;
            default: {
                editArea_->hide();
                // The bars meet at the corner without covering each other.
                const int barWidth = 17;
                // For example, with width 1000, L 320 and the vertical bar needed, the preview is
                // 663 wide and the bar sits at x 983.
                const int W = width - L - (verticalBarNeeded_ ? barWidth : 0);
                const int H = height - (horizontalBarNeeded_ ? barWidth : 0);
                if (horizontalBarNeeded_) {
                    horizontalBar_->setGeometry(L, H, W, barWidth);
                    horizontalBar_->show();
                }
                if (verticalBarNeeded_) {
                    verticalBar_->setGeometry(L + W, 0, barWidth, H);
                    verticalBar_->show();
                }
                preview_->setGeometry(L, 0, W, H);
                preview_->show();
                break;
            }
        }
    }
    // The 60 x 60 selector sits 20 units in from the bottom-right corner, raised above the preview
    // and the edit area placed under it.
    selector_->setGeometry(width - 80, height - 80, 60, 60);
    selector_->raise();
    tabs_->setGeometry(0, 0, L, height);
}

// Hides the old page, switches, lays the controls out again, and then refreshes and shows the new
// page.
void CAtelierDlg::SelectTab(int index) {
    // Cleared first, so that only a tab change away from the check tab, which sets it again, gets
    // through RebuildSkins' guard and rebuilds every skin.
    skinChanged_ = false;
    if (IDlg* old = Page(currentTab_)) {
        old->Show(false);
    }
    const int previous = currentTab_;
    currentTab_ = index;
    zoom_->SetTab(index);
    if (previous == kTabCheck) {
        skinChanged_ = true;
        RebuildSkins(false);
    }
    LayoutControls(centralWidget()->width(), centralWidget()->height());
    if (IDlg* page = Page(index)) {
        // Every page except the information page reloads from the document when its tab is picked.
        if (index != kTabInfo) {
            page->Refresh();
        }
        page->Show(true);
    }
    // Background cycling stops, and the first background returns, on every tab except the check
    // tab.
    if (index != kTabCheck) {
        cycleTimer_.stop();
        backgroundIndex_ = 0;
    }
    RedrawPreview();
}

bool CAtelierDlg::SplitFlag(int windowKind) const {
    // Window kind 4 is the vertical window; any other kind is the horizontal one.
    return windowKind == 4 ? verticalSplit_ : horizontalSplit_;
}

bool CAtelierDlg::EditAreaFlag(int windowKind) const {
    return windowKind == 4 ? verticalEditArea_ : horizontalEditArea_;
}

// Either flag changes where the edit area and preview go, so the controls are laid out again and
// redrawn.
void CAtelierDlg::SetEditAreaFlag(int windowKind, bool shown) {
    (windowKind == 4 ? verticalEditArea_ : horizontalEditArea_) = shown;
    LayoutControls(centralWidget()->width(), centralWidget()->height());
    RedrawPreview();
}

void CAtelierDlg::SetSplitFlag(int windowKind, bool split) {
    bool& flag = windowKind == 4 ? verticalSplit_ : horizontalSplit_;
    flag = split;
    LayoutControls(centralWidget()->width(), centralWidget()->height());
    RedrawPreview();
}

bool CAtelierDlg::EditAreaShown() const {
    return editArea_ != nullptr && editArea_->isVisible();
}

double CAtelierDlg::EditZoom() const {
    return zoom_->Factor();
}

QPoint CAtelierDlg::PreviewOrigin() const {
    return {renderer_.Spacing(80), renderer_.Spacing(100)};
}

void CAtelierDlg::SetGuideCursor(Qt::CursorShape shape) {
    preview_->setCursor(shape);
    editArea_->setCursor(shape);
}

IGuideTracker* CAtelierDlg::CurrentGuidePage() const {
    // Guides can be dragged only on the status tab and the two window tabs. Elsewhere this is
    // null, and OnMouseMove leaves guides alone.
    if (currentTab_ != kTabStatus && currentTab_ != kTabHorizontal && currentTab_ != kTabVertical) {
        return nullptr;
    }
    return dynamic_cast<IGuideTracker*>(Page(currentTab_));
}

// ---- Preview ------------------------------------------------------------------------------

PreviewState CAtelierDlg::previewState() const {
    return {currentTab_, wizardScene_, horizontalSplit_, verticalSplit_, backgroundIndex_};
}

// Does nothing unless skinChanged_ is set and no reload is under way. It returns 1 only for a
// status-only rebuild that ran, and 0 otherwise.
int CAtelierDlg::RebuildSkins(bool statusOnly) {
    if (!skinChanged_ || loading_) {
        return 0;
    }
    renderer_.RebuildSkins(document_, statusOnly, previewState());
    return statusOnly ? 1 : 0;
}

void CAtelierDlg::RedrawPreview() {
    // While the pages reload from the document, the window draws once when they are done.
    if (loading_) {
        return;
    }
    // Renders first, then has each widget repaint from the new content. The edit area takes the
    // content before its update.
    renderPreview();
    preview_->update();
    editArea_->SyncContent();
    editArea_->update();
    selector_->update();
}

void CAtelierDlg::renderPreview() {
    if (preview_ == nullptr) {
        return;
    }
    const auto [viewWidth, viewHeight] = viewInPixels();
    // The check wizard's status scene is the status page's drawing.
    auto* status = dynamic_cast<CDlgSkinStatus*>(Page(kTabStatus));
    // Gives an empty size when the status page is not the window's own status page.
    const auto statusScenes = [status](Canvas& layer) {
        return status != nullptr ? status->DrawStatusScenes(layer) : Size{};
    };
    // A surface that grew starts empty, so the content is drawn again until it fits or the
    // surface can grow no further.
    do {
        content_ = renderer_.Render(previewState(), viewWidth, viewHeight, statusScenes);
    } while (renderer_.GrowFor(content_));
    // The scroll bars follow the size of what was just drawn.
    updateScrollBars(viewWidth, viewHeight);
}

Size CAtelierDlg::viewInPixels() const {
    const double ratio = renderer_.PixelRatio();
    return {inPixels(preview_->width(), ratio), inPixels(preview_->height(), ratio)};
}

// Grows the renderer's surfaces ahead of the next render. Growth of 8 MiB or more is built by
// fileWork_ and adopted. Smaller growth is left to renderPreview's own loop.
void CAtelierDlg::growPreviewAhead() {
    if (preview_ == nullptr) {
        return;
    }
    const auto [viewWidth, viewHeight] = viewInPixels();
    const PreviewGrowth growth = renderer_.GrowthFor(previewState(), viewWidth, viewHeight);
    // A small growth costs less than handing it to the worker.
    constexpr std::uint64_t kGrownOnTheWorker = std::uint64_t(8) << 20;
    if (growth.bytes() >= kGrownOnTheWorker) {
        // Nothing draws into the preview until it has them.
        loading_ = true;
        renderer_.Adopt(fileWork_->MakeCanvases(growth));
        loading_ = false;
    }
}

// A bar shows only on the information, font and check tabs, and only when the content overflows
// the view on its axis. Otherwise the bar is hidden and that axis's offset is 0. A bar newly shown
// or hidden makes the controls lay out again. A newly shown bar narrows the other axis's view, so
// the bars are worked out again for the new size.
void CAtelierDlg::updateScrollBars(int viewWidth, int viewHeight) {
    struct Axis {
        QScrollBar* bar;
        int content;
        int view;
        bool* needed;
        int* offset;
    };
    const bool scrolls =
        currentTab_ == kTabInfo || currentTab_ == kTabFont || currentTab_ == kTabCheck;
    // The content is drawn from the left spacing on, so its right end lies that much further.
    const int contentRight = content_.cx > 0 ? renderer_.Spacing(80) + content_.cx : 0;
    Axis axes[] = {
        {verticalBar_, content_.cy, viewHeight, &verticalBarNeeded_, &scrollOffset_.ry()},
        {horizontalBar_, contentRight, viewWidth, &horizontalBarNeeded_, &scrollOffset_.rx()}};
    bool shown = false;
    bool hidden = false;
    for (Axis& axis : axes) {
        const ScrollAxis scroll = ScrollAxisFor(axis.content, axis.view);
        if (scroll.needed && scrolls) {
            *axis.needed = true;
            axis.bar->setPageStep(scroll.page);
            axis.bar->setRange(0, scroll.lastPosition);
            *axis.offset = ScrollOffsetAt(axis.bar->value(), axis.content);
            if (!axis.bar->isVisible()) {
                shown = true;
            }
        } else {
            *axis.needed = false;
            *axis.offset = 0;
            // hidden records only bars that were visible before, so a bar that stays hidden causes
            // no new layout.
            hidden = hidden || axis.bar->isVisible();
            axis.bar->hide();
        }
    }
    if (hidden && !shown) {
        // The preview takes back the room of a bar that went away.
        LayoutControls(centralWidget()->width(), centralWidget()->height());
    }
    if (shown) {
        LayoutControls(centralWidget()->width(), centralWidget()->height());
        if (verticalBarNeeded_) {
            setFocus();
        }
        // Bars that appear together take room from the view that the other's range counted on.
        const double ratio = renderer_.PixelRatio();
        const int width = inPixels(preview_->width(), ratio);
        const int height = inPixels(preview_->height(), ratio);
        // Each call can newly show only a bar that is still hidden, so this recursion goes at most
        // two levels deep.
        if (width != viewWidth || height != viewHeight) {
            updateScrollBars(width, height);
        }
    }
}

// Moves on the bar's 0..100 scale, 5 per line and 20 per page. For example, a page down from 90
// gives 100. setValue then clamps the position to the range updateScrollBars set, and the slider
// follows the clamped value.
void CAtelierDlg::OnScroll(bool vertical, int request, int thumb) {
    QScrollBar* bar = vertical ? verticalBar_ : horizontalBar_;
    int position = bar->value();
    switch (request) {
        case kLineUp: position = std::max(position - 5, 0); break;
        case kLineDown: position = std::min(position + 5, 100); break;
        case kPageUp: position = std::max(position - 20, 0); break;
        case kPageDown: position = std::min(position + 20, 100); break;
        case kThumbTrack: position = thumb; break;
        case kTop: position = 0; break;
        case kBottom: position = 100; break;
        default: break;
    }
    // The bar stops the position where its page reaches the end of the range.
    bar->setValue(position);
    bar->setSliderPosition(bar->value());
    RedrawPreview();
}

void CAtelierDlg::OnWheel(int delta) {
    // The wheel scrolls only while the vertical bar shows. A positive delta, away from the user,
    // scrolls up one line.
    if (!verticalBar_->isVisible() || delta == 0) {
        return;
    }
    OnScroll(true, delta < 0 ? kLineDown : kLineUp, 0);
}

void CAtelierDlg::SetBackgroundIndex(int index) {
    // There are four backgrounds, 0..3.
    backgroundIndex_ = std::clamp(index, 0, 3);
}

QColor CAtelierDlg::BackgroundColour() const {
    return PreviewBackground(backgroundIndex_);
}

void CAtelierDlg::SetBackgroundCycling(bool on) {
    if (on) {
        cycleTimer_.start();
    } else {
        cycleTimer_.stop();
    }
}

void CAtelierDlg::OnCycleTimer() {
    // Cycles 0, 1, 2, 3 and back to 0 every three seconds.
    backgroundIndex_ = (backgroundIndex_ + 1) % 4;
    RedrawPreview();
}

void CAtelierDlg::OnAnimationTimer() {
    // Frames hold still while any mouse button is down.
    if (buttonDown_ || QApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    auto* status = dynamic_cast<CDlgSkinStatus*>(Page(kTabStatus));
    // The status page steps before the ||, so both animations advance on every tick; one redraw
    // then covers whichever moved.
    const bool statusMoved = status != nullptr && status->StepAnimation();
    if (renderer_.StepAnimation() || statusMoved) {
        RedrawPreview();
    }
}

// ---- Mouse --------------------------------------------------------------------------------

void CAtelierDlg::OnLeftButtonDown(QPoint point) {
    previousPoint_ = point;
    // What the guides change from the press to the release is one step.
    if (!buttonDown_) {
        history_->BeginStep(QStringLiteral("拖动参考线"), nullptr);
    }
    buttonDown_ = true;
    skinChanged_ = false;
    const QRect area = selector_->geometry();
    if (!area.contains(point)) {
        return;
    }
    // Top-left gives 1, top-right 0, bottom-left 3 and bottom-right 2. A point exactly on either
    // middle line picks none. For example, a press at (10, 45) on the 60-unit selector is
    // bottom-left, index 3.
    const int x = point.x() - area.left(), y = point.y() - area.top();
    const int w2 = area.width() / 2, h2 = area.height() / 2;
    int index = -1;
    if (x < w2 && y < h2) {
        index = 1;
    } else if (x > w2 && y < h2) {
        index = 0;
    } else if (x < w2 && y > h2) {
        index = 3;
    } else if (x > w2 && y > h2) {
        index = 2;
    }
    if (index >= 0) {
        backgroundIndex_ = index;
        RedrawPreview();
    }
}

void CAtelierDlg::OnLeftButtonUp(QPoint) {
    // Set before the rebuild, so RebuildSkins' guard lets it through. hitPart_ other than -1 means
    // a guide was held; on the status tab, only the status skin is then rebuilt.
    skinChanged_ = true;
    if (hitPart_ != -1) {
        RebuildSkins(currentTab_ == kTabStatus);
        RedrawPreview();
        hitPart_ = -1;
    }
    // A release without a press seen first closes no step.
    if (buttonDown_) {
        history_->EndStep();
    }
    buttonDown_ = false;
}

void CAtelierDlg::OnMouseMove(QPoint point) {
    if (IGuideTracker* tracker = CurrentGuidePage()) {
        // The guides lie on the skin as the engine drew it, in screen pixels.
        const double ratio = renderer_.PixelRatio();
        auto pixels = [ratio](int x, int y) { return QPoint(int(x * ratio), int(y * ratio)); };
        // Turns window coordinates into view pixels: subtract the tab column and the edit area's
        // top, then multiply by the ratio. For example, x 420 with a 320 column at ratio 2 gives
        // 200.
        QPoint inView = pixels(point.x() - leftColumn_, point.y() - editAreaTop_);
        // Inside the edit area, its content offset is added so the point lies on the content.
        if (editArea_->isVisible() && inView.y() >= 0) {
            inView += editArea_->ContentOffset();
        }
        tracker->TrackGuides(pixels(previousPoint_.x(), previousPoint_.y()),
                             pixels(point.x(), point.y()), inView.x(), inView.y(), hitPart_,
                             buttonDown_);
    }
    // With no guide under the cursor, the cursor that SetGuideCursor set is cleared from both
    // views.
    if (hitPart_ == -1) {
        preview_->unsetCursor();
        editArea_->unsetCursor();
    }
    previousPoint_ = point;
}

// ---- Keys and drops -----------------------------------------------------------------------

bool CAtelierDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == verticalBar_ || watched == horizontalBar_)) {
        OnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    // Only key presses aimed at widgets inside this window are filtered; keys for other windows
    // pass untouched.
    if (event->type() == QEvent::KeyPress && isAncestorOf(qobject_cast<QWidget*>(watched))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Escape never close anything; Enter still starts a new line in a text box.
        const bool textBox = qobject_cast<QPlainTextEdit*>(watched) != nullptr ||
                             qobject_cast<QTextEdit*>(watched) != nullptr;
        if (key == Qt::Key_Escape ||
            ((key == Qt::Key_Return || key == Qt::Key_Enter) && !textBox)) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CAtelierDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL drag is accepted here. dropEvent keeps only local files, and skinFileOf checks the
    // extension.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CAtelierDlg::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    // Like the menu commands, a drop waits until no file is opening or saving.
    fileWork_->WhenIdle([this, paths] { OnDropFiles(paths); });
}

// Brings the window forward, restoring it if minimised, and then opens the first given path
// through the same guarded route as pending files.
void CAtelierDlg::WakeUp(const QStringList& paths) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (!paths.isEmpty()) {
        pendingFiles_ = paths;
        openPendingFiles();
    }
}

void CAtelierDlg::openPendingFiles() {
    if (pendingFiles_.isEmpty()) {
        return;
    }
    // Under a modal box (the close prompt, a file dialog) the skin must not change: an answer
    // there belongs to the skin the box was opened for.
    if (QApplication::activeModalWidget() != nullptr || fileWork_->Busy()) {
        // Single-shot: the timer fires openPendingFiles once, and that call starts it again if it
        // still cannot open.
        pendingTimer_.start();
        return;
    }
    // Only the first path is opened. The rest are dropped along with the list.
    const QString path = std::exchange(pendingFiles_, {}).front();
    if (maySetSkinAside()) {
        OpenFile(path);  // which refuses a file it cannot edit, as Open does
    }
}

// ---- File commands ------------------------------------------------------------------------

int CAtelierDlg::message(const QString& text, MessageIcon icon) {
    return services_.ShowMessage(this, text, QString::fromUtf16(kMessageCaption), icon,
                                 MessageButtons::Ok);
}

// The information page's Apply returning 0 stops the save. Otherwise makeSkinId of the header's
// name and author is stored against header.skinId before any writing.
bool CAtelierDlg::applyInformation() {
    IDlg* information = Page(kTabInfo);
    if (information != nullptr && information->Apply() == 0) {
        return false;
    }
    storeDigest(document_.header.skinId,
                makeSkinId(fixedText(document_.header.name), fixedText(document_.header.author)));
    return true;
}

// On success, the recovery copy goes, the path joins the recent list, and fcitxApply_ is told the
// path and whether the vertical tab shows. On failure, the path and the reason are shown and false
// is returned.
bool CAtelierDlg::saveDocument(const QString& path) {
    std::string why;
    if (fileWork_->Save(document_, path, &why)) {
        recovery_->Discard();
        recent_->Add(path);
        fcitxApply_->Saved(document_, currentTab_ == kTabVertical, path);
        return true;
    }
    message(QStringLiteral("皮肤文件保存失败：%1\n%2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(why)),
            MessageIcon::Warning);
    return false;
}

QString CAtelierDlg::saveFileName(const QString& title) {
    return services_.SaveFileName(this, title, kSkinFilter, kSkinExtension);
}

// saveSucceeded_ carries the result to maySetSkinAside. It is false when the information is
// refused, the dialog is cancelled, or the write fails. A named skin that is not untitled is
// written to its path without a dialog.
void CAtelierDlg::OnSave() {
    if (!applyInformation()) {
        saveSucceeded_ = false;
        return;
    }
    saveSucceeded_ = true;
    if (untitled_ == 0 && !currentPath_.isEmpty()) {
        saveSucceeded_ = saveDocument(currentPath_);
        if (saveSucceeded_) {
            message(QStringLiteral("  皮肤文件保存成功。  "), MessageIcon::None);
        }
        return;
    }
    const QString path = saveFileName(QStringLiteral("保存"));
    if (path.isEmpty()) {
        saveSucceeded_ = false;  // nothing was saved: the prompts must not go on and lose work
        return;
    }
    saveSucceeded_ = saveDocument(path);
    if (saveSucceeded_) {
        message(QStringLiteral("    皮肤文件保存成功。 "), MessageIcon::None);
    }
}

void CAtelierDlg::OnSaveAs() {
    if (!applyInformation()) {
        return;
    }
    const QString path = saveFileName(QString());
    if (!path.isEmpty()) {
        saveDocument(path);
    }
}

// A new skin, unsaved, as the theme makes it: Save asks for a path.
void CAtelierDlg::OnImportFcitx5() {
    QString notices;
    if (!maySetSkinAside() || !ImportFcitxTheme(document_, services_, this, &notices)) {
        return;
    }
    // Any recovery copy belongs to the skin being replaced, so it goes.
    recovery_->Discard();
    showOpenedSkin({});
    // Set after showOpenedSkin, which sets it to 0, so a later Save asks for a path.
    untitled_ = -1;
    if (!notices.isEmpty()) {
        message(notices, MessageIcon::Information);
    }
}

// The window of the vertical window's tab when it shows, else the horizontal one.
void CAtelierDlg::OnExportFcitx5() {
    ExportFcitxTheme(document_, currentTab_ == kTabVertical, currentPath_, services_, this);
}

// The same window as the export; the license the author picks is kept in the skin, as an edit.
void CAtelierDlg::OnPackageFcitx5() {
    FcitxPackage(services_, this)
        .Run(document_, currentTab_ == kTabVertical, [this](fcitx::PackageLicense license) {
            // The chosen license is recorded as one undo step.
            BeginStep(tr("许可证"), nullptr);
            fcitx::keepLicense(license, document_.fcitxSettings);
            EndStep();
        });
}

// The same window as the export.
void CAtelierDlg::OnApplyFcitx5() {
    fcitxApply_->Apply(document_, currentTab_ == kTabVertical, currentPath_);
}

// Saves, then starts the installed configuration tool with -installSkin and the quoted path. A
// missing install folder is reported to the author; a missing version ends the command without a
// message.
void CAtelierDlg::OnSaveAndInstall() {
    if (!applyInformation()) {
        return;
    }
    QString path = currentPath_;
    if (untitled_ != 0 || currentPath_.isEmpty()) {
        path = saveFileName(QStringLiteral("保存并安装"));
        if (path.isEmpty()) {
            return;
        }
    }
    if (!saveDocument(path)) {
        return;
    }
    // Both reads take the buffer's capacity in count. They count as failed on a false return and
    // also on an empty result.
    char16_t folder[kMaxPath] = {};
    std::uint32_t count = kMaxPath;
    if (!ReadInstallDir(folder, &count) || folder[0] == 0) {
        message(QStringLiteral("皮肤安装失败，请先安装澜石输入法"), MessageIcon::Information);
        return;
    }
    char16_t version[kMaxPath] = {};
    count = kMaxPath;
    if (!ReadInstalledVersion(version, &count) || version[0] == 0) {
        return;
    }
    const QString separator = QString(QChar(kPathSeparator));
    const QString program = QString::fromUtf16(folder) + separator + QString::fromUtf16(version) +
                            separator + QStringLiteral(TANDEL_CONFIG_TOOL);
    // The parameters read: a space, -installSkin, a space, then the path in double quotes, with
    // native separators.
    const QString parameters = QStringLiteral(" %1 %2%3%4")
                                   .arg(QStringLiteral("-installSkin"), QStringLiteral("\""),
                                        QDir::toNativeSeparators(path), QStringLiteral("\""));
    services_.StartProgram(program, parameters);
}

// Resets and lays the document out before the pages reload from it. skinChanged_ is set just
// before the rebuild so its guard passes, and history is reset last so the new skin is the first
// undo state.
void CAtelierDlg::OnNew() {
    if (!maySetSkinAside()) {
        return;
    }
    recovery_->Discard();
    document_.resetToNewSkin();
    document_.layOut();
    zoom_->ResetAll();
    reloadPagesAfterNew();
    skinChanged_ = true;
    RebuildSkins(false);
    untitled_ = -1;
    currentPath_.clear();
    RedrawPreview();
    history_->Reset();
}

void CAtelierDlg::OnOpen() {
    if (!maySetSkinAside()) {
        return;
    }
    const QString path = services_.OpenFileName(this, kSkinFilter);
    if (!path.isEmpty()) {
        OpenFile(path);  // which refuses a file it cannot edit
    }
}

void CAtelierDlg::OpenFile(const QString& path) {
    // checkFile runs before fileWork_, so a file that cannot be edited is refused before any
    // reading starts.
    if (!SkinDocument::checkFile(path.toStdU16String())) {
        message(QStringLiteral("文件不支持编辑，请重新选择。"), MessageIcon::Information);
        return;
    }
    std::optional<OpenedSkin> opened = fileWork_->Open(path);
    // A failed open leaves the current document in place.
    if (!opened) {
        return;
    }
    // The document object is replaced in place. The pages hold a reference to it and reload from
    // it in showOpenedSkin.
    document_ = std::move(opened->document);
    recovery_->Discard();
    showOpenedSkin(path);
    recent_->Add(path);
}

void CAtelierDlg::OpenRecent(const QString& path) {
    if (!maySetSkinAside()) {
        return;
    }
    // A missing file leaves the recent list but is still passed to OpenFile, whose message tells
    // the author it cannot be opened.
    if (!QFileInfo::exists(path)) {
        recent_->Remove(path);
    }
    OpenFile(path);  // which gives Open's message for a file it cannot open
}

// Loads a recovery copy into the document but shows it under the skin's own path. With no path,
// the skin counts as untitled, so Save asks for one.
bool CAtelierDlg::OpenRecovered(const QString& copy, const QString& skinPath) {
    if (!document_.loadFromFile(copy.toStdU16String())) {
        return false;
    }
    showOpenedSkin(skinPath);
    untitled_ = skinPath.isEmpty() ? -1 : 0;
    return true;
}

RecoverySource CAtelierDlg::recoverySource() const {
    // The recovery copy takes history's current state and the header. The information page's typed
    // fields are written into the copy of the header even if they are not yet applied.
    RecoverySource source{history_->Steps().currentState(), document_.header, currentPath_};
    if (auto* information = dynamic_cast<CDlgSkinInfo*>(Page(kTabInfo))) {
        storeSkinInfoTexts(source.header, information->TypedFields());
    }
    return source;
}

// loading_ blocks RebuildSkins and RedrawPreview while the pages reload. After that comes a
// status-only rebuild, then a full one, then the surfaces grow ahead, the preview draws once, and
// history starts over from this skin.
void CAtelierDlg::showOpenedSkin(const QString& path) {
    currentPath_ = path;
    untitled_ = 0;
    skinChanged_ = false;
    zoom_->ResetAll();
    loading_ = true;
    reloadPagesAfterOpen();
    currentPath_ = path;
    skinChanged_ = true;
    loading_ = false;
    RebuildSkins(true);
    RebuildSkins(false);
    growPreviewAhead();
    RedrawPreview();
    history_->Reset();
}

void CAtelierDlg::BeginStep(const QString& name, const void* typingIn) {
    history_->BeginStep(name, typingIn);
}

void CAtelierDlg::EndStep() {
    history_->EndStep();
}

void CAtelierDlg::showRestoredSkin() {
    // The engine objects reload once, after the pages.
    loading_ = true;
    for (int tab : {kTabStatus, kTabHorizontal, kTabVertical, kTabFont, kTabInfo}) {
        IDlg* page = Page(tab);
        // The information page is checked first, then tree pages, then the font page. A page that
        // matches more than one of these is handled by the first match.
        if (auto* information = dynamic_cast<CDlgSkinInfo*>(page)) {
            information->ShowPictures();
        } else if (auto* tree = dynamic_cast<ITreePage*>(page)) {
            tree->ReloadKeepingSelection();
        } else if (auto* font = dynamic_cast<CDlgSkinFont*>(page)) {
            font->ShowRestoredSkin();
        } else if (page != nullptr) {
            page->Refresh();
        }
    }
    loading_ = false;
    skinChanged_ = true;
    RebuildSkins(true);
    RebuildSkins(false);
    RedrawPreview();
}

// Takes the first path, cut to 520 characters, and returns it only if its extension matches the
// skin extension in any case and it names a file. Otherwise it tells the author and returns empty.
// For example, "b.TDSKN" passes; a path with no dot is compared whole and fails.
QString CAtelierDlg::skinFileOf(const QStringList& paths) {
    if (paths.isEmpty()) {
        return {};
    }
    const QString path = paths.front().left(520);
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? path.mid(dot + 1) : path;
    if (extension.compare(kSkinExtension, Qt::CaseInsensitive) != 0 || name.isEmpty()) {
        message(QStringLiteral("文件格式不正确。"), MessageIcon::Information);
        return {};
    }
    return path;
}

void CAtelierDlg::OnDropFiles(const QStringList& paths) {
    // A dropped skin replaces the one being edited as Open does: not without the save prompt.
    const QString path = skinFileOf(paths);
    if (!path.isEmpty() && maySetSkinAside()) {
        OpenFile(path);
    }
}

void CAtelierDlg::OpenStartFiles(const QStringList& paths) {
    // At start-up there is no work of the author's to set aside.
    const QString path = skinFileOf(paths);
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

void CAtelierDlg::reloadPagesAfterNew() {
    // A new skin clears the information page and resets the tree pages; any other page just
    // refreshes.
    for (int tab : {kTabStatus, kTabInfo, kTabFont, kTabVertical, kTabHorizontal}) {
        IDlg* page = Page(tab);
        if (auto* information = dynamic_cast<CDlgSkinInfo*>(page)) {
            information->Clear();  // a new skin's author fills the information in
        } else if (auto* tree = dynamic_cast<ITreePage*>(page)) {
            tree->ResetAfterNew();
        } else if (page != nullptr) {
            page->Refresh();
        }
    }
}

void CAtelierDlg::reloadPagesAfterOpen() {
    for (int tab : {kTabStatus, kTabHorizontal, kTabVertical, kTabFont, kTabInfo}) {
        IDlg* page = Page(tab);
        // After an open, tree pages rebuild from the document and the others refresh.
        if (auto* tree = dynamic_cast<ITreePage*>(page)) {
            tree->RebuildAfterOpen();
        } else if (page != nullptr) {
            page->Refresh();
        }
    }
}

// Yes saves and goes on only if the save succeeded. Any answer other than Cancel goes on without
// saving, and Cancel keeps the current skin.
bool CAtelierDlg::maySetSkinAside() {
    const int answer = services_.SavePrompt(this);
    if (answer == kSavePromptYes) {
        OnSave();
        return saveSucceeded_;  // a skin that was not saved is kept
    }
    return answer != kSavePromptCancel;
}

// While file work runs, the close is refused and asked for again once it is idle. Otherwise the
// save prompt decides, and an accepted close drops the recovery copy.
void CAtelierDlg::closeEvent(QCloseEvent* event) {
    if (fileWork_->Busy()) {
        event->ignore();
        fileWork_->WhenIdle([this] { close(); });
        return;
    }
    if (maySetSkinAside()) {
        recovery_->Discard();
        event->accept();
    } else {
        event->ignore();
    }
}

void CAtelierDlg::OnAbout() {
    CDlgAbout about(this);
    about.exec();
}

void CAtelierDlg::OnHelp() {
    // The page installed with the program, or the one in the source tree of a build; the web
    // site's when neither is there.
    const QString candidates[] = {QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/../share/tandel-skin-editor/skinhelp.html"),
                                  QStringLiteral(TANDEL_HELP_SOURCE)};
    // The first candidate that exists is opened as a local file URL from its canonical path.
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            services_.OpenWebPage(
                QUrl::fromLocalFile(QFileInfo(candidate).canonicalFilePath()).toString());
            return;
        }
    }
    services_.OpenWebPage(QLatin1String(kHelpPage));
}

}  // namespace tandel
