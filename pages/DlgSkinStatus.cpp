/*
 * Runs the status-bar tab: a tree of the bar's parts, and below it one of three pages (background,
 * built-in item or custom picture), chosen and bound each time the selection moves. Each tree node
 * carries an element id and a picture slot. Custom picture nodes hang under the background node
 * and take their numbers from the document's status entry in customNodes, so adding, removing and
 * reloading keep the tree and that numbering in step. view_ draws the edit area with the selected
 * part marked. Guide drags and step moves change the selected part's position through its page's X
 * and Y fields.
 */
#include "DlgSkinStatus.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "DlgStatusBackG.h"
#include "DlgStatusItemIcon.h"
#include "DlgStatusSelfImage.h"
#include "Dpi.h"
#include "EditorHost.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PlatformServices.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

// Item data roles that hold each node's element id and picture slot; onSelectionChanged reads both
// back.
constexpr int kElementRole = Qt::UserRole;
constexpr int kPictureSlotRole = Qt::UserRole + 1;
// Custom pictures use slots from 81 up, one per number, so number n sits in slot 81 + n.
constexpr int kFirstCustomSlot = 81;
// Pointer distance, in 96-DPI pixels, within which a guide is grabbed.
constexpr int kGuideReach = 6;

struct TreeRow {
    const char16_t* text;
    int elementId;
    int pictureSlot;
    bool child;  // of the nearest top-level node above
};

// Each parent row with children repeats its first child's element and slot, so selecting the group
// binds the same part as that child. A child row hangs under the last non-child row before it, so
// the first row must be top-level. The background row has element -1 and no children here; custom
// nodes are added under it later.
constexpr TreeRow kNodes[] = {
    {u"背景", -1, 61, false},
    {u"中英文切换", 38, 62, false},
    {u"中文", 38, 62, true},
    {u"英文", 38, 63, true},
    {u"大写锁定", 38, 64, true},
    {u"全半角", 39, 66, false},
    {u"全角", 39, 66, true},
    {u"半角", 39, 65, true},
    {u"中英文标点切换", 40, 67, false},
    {u"中文标点", 40, 67, true},
    {u"英文标点", 40, 68, true},
    {u"设置", 48, 79, false},
    {u"软键盘", 41, 69, false},
    {u"账户登录", 42, 71, false},
    {u"已登录", 42, 71, true},
    {u"未登录", 42, 70, true},
    {u"简繁切换", 47, 77, false},
    {u"简", 47, 77, true},
    {u"繁", 47, 78, true},
    {u"全拼双拼切换", 46, 75, false},
    {u"全拼", 46, 75, true},
    {u"双拼", 46, 76, true},
    {u"皮肤面板", 43, 72, false},
    {u"符号面板", 44, 73, false},
    {u"搜索", 45, 74, false},
};

void setRecord(QTreeWidgetItem* node, int elementId, int pictureSlot) {
    node->setData(0, kElementRole, elementId);
    node->setData(0, kPictureSlotRole, pictureSlot);
}

// With 81 as the first slot, 81 is custom and 80 is not; kCustomPictureCount sets the upper end.
bool isCustomSlot(int slot) {
    return slot >= kFirstCustomSlot && slot < kFirstCustomSlot + kCustomPictureCount;
}

// The engine's DPI factor: the status bar in the edit area is as large as the engine draws it.
double skinScale() {
    return CDPI::Instance().Factor(false);
}

}  // namespace

CDlgSkinStatus::CDlgSkinStatus(SkinDocument& document, PlatformServices& services, QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      tree_(new QTreeWidget),
      backgroundPage_(new CDlgStatusBackG(document, services)),
      itemPage_(new CDlgStatusItemIcon(document, services)),
      customPage_(new CDlgStatusSelfImage(document, services)),
      view_(document) {
    tree_->setHeaderHidden(true);
    tree_->setAccessibleName(QStringLiteral("状态栏"));
    tree_->setFixedHeight(CDPIEditor::Instance().ScaleValue(270));
    // Presses on the tree are watched so that current_ names the node under the pointer, even when
    // the click does not change the selection.
    tree_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    for (CPageBase* page :
         {static_cast<CPageBase*>(backgroundPage_), static_cast<CPageBase*>(itemPage_),
          static_cast<CPageBase*>(customPage_)}) {
        // All three pages sit in the layout hidden; onSelectionChanged shows one at a time.
        page->SetOwner(this);
        page->hide();
        layout->addWidget(page);
    }
    layout->addStretch();
    backgroundPage_->Show(true);
    view_.Reload();
    // The tree is filled before the selection signal is connected, so filling it calls
    // onSelectionChanged for no node.
    fillTree();
    showCustomNodes();
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { onSelectionChanged(node); });
    tree_->setCurrentItem(background_);
}

CDlgSkinStatus::~CDlgSkinStatus() {
    // The tree goes before the pages its selection would bind.
    tree_->disconnect(this);
}

void CDlgSkinStatus::fillTree() {
    QTreeWidgetItem* parent = nullptr;
    for (const TreeRow& row : kNodes) {
        const QStringList text{QString::fromUtf16(row.text)};
        QTreeWidgetItem* node =
            row.child ? new QTreeWidgetItem(parent, text) : new QTreeWidgetItem(tree_, text);
        setRecord(node, row.elementId, row.pictureSlot);
        if (!row.child) {
            parent = node;
        }
    }
    // The first row of kNodes is the background, the parent of every custom node.
    background_ = tree_->topLevelItem(0);
}

QTreeWidgetItem* CDlgSkinStatus::Node(const QString& text) const {
    const QList<QTreeWidgetItem*> found =
        tree_->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // The match is exact and covers every level. With duplicate texts the first found wins, and
    // nullptr means there is no such node.
    return found.isEmpty() ? nullptr : found.front();
}

// Each page's own result is ignored; the tab always reports success.
int CDlgSkinStatus::Apply() {
    backgroundPage_->Apply();
    itemPage_->Apply();
    customPage_->Apply();
    return 1;
}

// The background page is not refreshed here; it refreshes when selected or through
// RefreshBackground.
int CDlgSkinStatus::Refresh() {
    itemPage_->Refresh();
    customPage_->Refresh();
    return 1;
}

void CDlgSkinStatus::onSelectionChanged(QTreeWidgetItem* node) {
    current_ = node;
    if (node == nullptr) {
        return;
    }
    // A custom node carries kFirstStatusCustomId plus its number, so its element id selects the
    // custom page below.
    selectedElement_ = node->data(0, kElementRole).toInt();
    selectedSlot_ = node->data(0, kPictureSlotRole).toInt();
    IEditorHost* window = host();
    // SetSkinChanged is false while the pages are hidden and rebound, and true again before the
    // skins are rebuilt and the preview redrawn.
    if (window != nullptr) {
        window->SetSkinChanged(false);
    }
    itemPage_->Show(false);
    backgroundPage_->Show(false);
    customPage_->Show(false);
    const QString text = node->text(0);
    // Element ids outside all three ranges leave every page hidden.
    if (selectedElement_ >= kFirstStatusItemId && selectedElement_ <= kLastStatusItemId) {
        itemPage_->Bind(selectedElement_, selectedSlot_, text);
        itemPage_->Show(true);
        itemPage_->Refresh();
    } else if (selectedElement_ >= kFirstStatusCustomId &&
               selectedElement_ < kFirstStatusCustomId + kCustomPictureCount) {
        customPage_->SetElement(selectedElement_, selectedSlot_, text);
        customPage_->Show(true);
        customPage_->Refresh();
    } else if (selectedElement_ < 0) {
        backgroundPage_->Show(true);
        backgroundPage_->Refresh();
    }
    if (window != nullptr) {
        window->SetSkinChanged(true);
        window->RebuildSkins(true);
        window->RedrawPreview();
    }
}

bool CDlgSkinStatus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press on empty space sets current_ to nullptr, so a following RemoveCustomPicture does
        // nothing and returns false.
        current_ = tree_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return CPageBase::eventFilter(watched, event);
}

CustomPictureNumbers& CDlgSkinStatus::numbers() const {
    return document_.customNodes[kStatusCustomNodes];
}

bool CDlgSkinStatus::AddCustomPicture(int pictureSlot) {
    // The step object spans the add, so it is open while the numbering changes.
    const EditStep step = Step(QStringLiteral("添加自定义图片"));
    return addCustomNode(pictureSlot);
}

bool CDlgSkinStatus::addCustomNode(int pictureSlot) {
    // A full numbering is shown to the user; the other refusals below are silent.
    if (numbers().Full()) {
        IEditorHost* window = host();
        services_.ShowMessage(window != nullptr ? window->Window() : nullptr,
                              QString::fromUtf16(kTooManyCustomPictures),
                              QString::fromUtf16(kEditorCaption), MessageIcon::None,
                              MessageButtons::Ok);
        return false;
    }
    // A slot that is no custom picture's, or whose node is there already, gets none.
    if (pictureSlot != -1 && !isCustomSlot(pictureSlot)) {
        return false;
    }
    // -1 asks for any free number, and a slot asks for its own. Slot 83 asks for 2, which gives
    // the node 自定义图片3 with element kFirstStatusCustomId + 2.
    const std::optional<int> number =
        numbers().Take(pictureSlot == -1 ? -1 : pictureSlot - kFirstCustomSlot);
    if (!number) {
        return false;
    }
    showCustomNode(*number);
    return true;
}

void CDlgSkinStatus::showCustomNode(int number) {
    // Nodes are appended under the background in call order, and the background is expanded so the
    // new node is visible.
    auto* node = new QTreeWidgetItem(background_, {QStringLiteral("自定义图片%1").arg(number + 1)});
    setRecord(node, kFirstStatusCustomId + number, kFirstCustomSlot + number);
    background_->setExpanded(true);
}

void CDlgSkinStatus::showCustomNodes() {
    for (int number : numbers().Used()) {
        showCustomNode(number);
    }
}

void CDlgSkinStatus::deleteNode(QTreeWidgetItem* node) {
    // Without this, current_ would point at a deleted node.
    if (node == current_) {
        current_ = nullptr;
    }
    // Deleting the selected node moves the selection, which binds the pages anew.
    delete node;
}

bool CDlgSkinStatus::RemoveCustomPicture(int pictureSlot) {
    if (current_ == nullptr) {
        return false;
    }
    const QVariant slot = current_->data(0, kPictureSlotRole);
    // A mismatched slot, a node outside the background or a non-custom slot is left alone but
    // still reported as handled; false means only that current_ is empty.
    if (!slot.isValid() || slot.toInt() != pictureSlot || current_->parent() != background_ ||
        !isCustomSlot(pictureSlot)) {
        return true;
    }
    const EditStep step = Step(QStringLiteral("删除自定义图片"));
    // The number is given back before the node goes, so a later add can take it again.
    numbers().Give(pictureSlot - kFirstCustomSlot);
    deleteNode(current_);
    return true;
}

void CDlgSkinStatus::deleteCustomNodes() {
    // Every child of the background is a custom node, since kNodes gives it none, so this loop
    // empties exactly the custom list.
    while (background_->childCount() > 0) {
        deleteNode(background_->child(0));
    }
}

void CDlgSkinStatus::addDocumentNodes() {
    for (int k = 0; k < kCustomPictureCount; ++k) {
        const ImageElement& custom = document_.status.customPictures[k];
        // The layout step leaves out the others, and so does the tree.
        if (custom.width != 0 && custom.height != 0 &&
            document_.pictureIncluded[kFirstCustomSlot + k] != 0) {
            // Each kept picture asks for its own slot, so a full numbering or a number already
            // taken skips it.
            addCustomNode(kFirstCustomSlot + k);
        }
    }
}

QTreeWidgetItem* CDlgSkinStatus::customNode(int pictureSlot) const {
    for (int i = 0; i < background_->childCount(); ++i) {
        if (background_->child(i)->data(0, kPictureSlotRole).toInt() == pictureSlot) {
            return background_->child(i);
        }
    }
    return nullptr;
}

void CDlgSkinStatus::ResetStatusPage() {
    // Nodes go before the numbering resets, and the background page forgets its imported file
    // before its restore runs.
    deleteCustomNodes();
    numbers().Reset();
    backgroundPage_->ForgetFile();
    backgroundPage_->OnRestore();
    Refresh();
    update();
}

void CDlgSkinStatus::RestoreCustomNodes() {
    addDocumentNodes();
    backgroundPage_->RefreshBackground();
}

void CDlgSkinStatus::RebuildAfterOpen() {
    // Reset comes first, then the document's nodes; adding them before the reset would have them
    // deleted by it.
    ResetStatusPage();
    RestoreCustomNodes();
}

void CDlgSkinStatus::ReloadKeepingSelection() {
    QTreeWidgetItem* picked = tree_->currentItem();
    // A custom node is remembered by its slot, since it is deleted and made anew. Any other node
    // survives, because only the background's children are deleted.
    const int pickedCustom =
        picked != nullptr && picked->parent() == background_ ? selectedSlot_ : -1;
    {
        // The nodes go and come without binding the pages to each in turn.
        const QSignalBlocker blocker(tree_);
        deleteCustomNodes();
        showCustomNodes();
    }
    // Before the background page shows again: it puts the built-in or opened background back
    // unless it knows of an imported one.
    backgroundPage_->RefreshBackground();
    // If the remembered custom slot has no node any more, the background node is selected.
    QTreeWidgetItem* node = pickedCustom != -1 ? customNode(pickedCustom) : picked;
    node = node != nullptr ? node : background_;
    {
        const QSignalBlocker blocker(tree_);
        tree_->setCurrentItem(node);
    }
    // This is called directly because the signal was blocked, so the pages bind once even when the
    // node was already selected.
    onSelectionChanged(node);
    Refresh();
}

// Returns 0 without a host window. reload first runs view_.Reload, before the skins are rebuilt
// and the preview redrawn.
int CDlgSkinStatus::ReloadStatusPictures(bool reload) {
    IEditorHost* window = host();
    if (window == nullptr) {
        return 0;
    }
    if (reload) {
        view_.Reload();
    }
    window->RebuildSkins(true);
    window->RedrawPreview();
    return 1;
}

// Nothing is drawn without a host window.
void CDlgSkinStatus::DrawEditArea(QPainter& painter, QSize size) {
    if (IEditorHost* window = host()) {
        view_.Draw(painter, size, window->BackgroundColour(), selectedElement_, selectedSlot_,
                   skinScale(), window->EditZoom());
    }
}

QSize CDlgSkinStatus::EditAreaPicture() const {
    return view_.BarSize();
}

QAbstractButton* CDlgSkinStatus::PartImportButton() const {
    // The custom check comes first, by slot. A negative element means the background, and any
    // other part has no import button.
    if (isCustomSlot(selectedSlot_)) {
        return customPage_->ImportButton();
    }
    if (selectedElement_ >= kFirstStatusItemId && selectedElement_ <= kLastStatusItemId) {
        return itemPage_->ImportButton(0);  // the normal state, as the first import sets
    }
    return selectedElement_ < 0 ? backgroundPage_->ImportButton() : nullptr;
}

bool CDlgSkinStatus::MoveSelectedPart(int dx, int dy) {
    // Only a built-in item or a custom picture moves. A dx of 3 with a dy of 0 adds 3 to the X
    // field and leaves Y alone.
    const bool custom = isCustomSlot(selectedSlot_);
    if (!custom &&
        (selectedElement_ < kFirstStatusItemId || selectedElement_ > kLastStatusItemId)) {
        return false;
    }
    const int moves[2] = {dx, dy};
    for (int axis = 0; axis < 2; ++axis) {
        if (moves[axis] == 0) {
            continue;
        }
        if (custom) {
            NumberField* field = axis == 0 ? customPage_->XField() : customPage_->YField();
            customPage_->SetPosition(field->Value() + moves[axis], axis);
        } else {
            NumberField* field = axis == 0 ? itemPage_->XField() : itemPage_->YField();
            itemPage_->SetPosition(field->Value() + moves[axis], axis);
        }
    }
    return true;
}

Size CDlgSkinStatus::DrawStatusScenes(Canvas& layer) {
    IEditorHost* window = host();
    // Without a host window, the pixel ratio is taken as 1.0.
    return view_.DrawScenes(layer, skinScale(), window != nullptr ? window->PixelRatio() : 1.0);
}

void CDlgSkinStatus::TrackGuides(QPoint last, QPoint point, int x, int y, int& which,
                                 bool dragging) {
    IEditorHost* window = host();
    if (window == nullptr || !view_.HasGuides()) {
        return;
    }
    StatusGuides& guides = view_.Guides();
    // The reach looks the same on any screen: six pixels of a screen at 96 DPI.
    const int reach = int(kGuideReach * window->PixelRatio());
    auto near = [reach](int a, int b) { return std::abs(a - b) < reach; };
    // Later matches override earlier ones: near both left and right gives 10, near both top and
    // bottom gives 12, and any vertical match replaces a horizontal one. which stays unchanged
    // when no guide is near, so -1 means none.
    if (near(x, guides.left)) {
        which = 0;
        window->SetGuideCursor(Qt::SizeHorCursor);
    }
    if (near(x, guides.right)) {
        which = which == 0 ? 10 : 1;
        window->SetGuideCursor(Qt::SizeHorCursor);
    }
    if (near(y, guides.top)) {
        which = 2;
        window->SetGuideCursor(Qt::SizeVerCursor);
    }
    if (near(y, guides.bottom)) {
        which = which == 2 ? 12 : 3;
        window->SetGuideCursor(Qt::SizeVerCursor);
    }
    if (!dragging || which == -1) {
        // Outside a drag the carried fractions are dropped, so a new drag starts from whole units.
        dragRest_[0] = dragRest_[1] = 0;
        return;
    }
    const int dx = point.x() - last.x(), dy = point.y() - last.y();
    if (dx != 0 || dy != 0) {
        // Every horizontal grab shifts the left guide and the part along x; every vertical grab
        // shifts the top guide and the part along y.
        if (which == 0 || which == 1 || which == 10) {
            guides.left += dx;
            dragGuide(0, dx);
        } else if (which == 2 || which == 3 || which == 12) {
            guides.top += dy;
            dragGuide(1, dy);
        }
    }
    // The preview is redrawn on every drag event, whether anything moved or not.
    window->RedrawPreview();
}

void CDlgSkinStatus::dragGuide(int axis, int delta) {
    // The skin is in 96-DPI units, the pointer in screen pixels; what does not make a whole
    // unit yet waits for the next move, so the part keeps up with the pointer, magnified or not.
    IEditorHost* window = host();
    // With a scale of 1.5, a 2-pixel move gives 1 unit and keeps 0.5, and a further 1-pixel move
    // makes 1.5, one more unit with nothing left. Truncation goes toward zero, so a move of -2
    // gives -1 unit and keeps -0.5.
    const double scale = skinScale() * (window != nullptr ? window->EditZoom() : 1.0);
    double& rest = dragRest_[axis];
    rest += delta;
    const int units = int(rest / scale);
    rest -= units * scale;
    if (isCustomSlot(selectedSlot_)) {
        NumberField* field = axis == 0 ? customPage_->XField() : customPage_->YField();
        customPage_->SetPosition(field->Value() + units, axis);
    } else {
        NumberField* field = axis == 0 ? itemPage_->XField() : itemPage_->YField();
        itemPage_->SetPosition(field->Value() + units, axis);
    }
}

}  // namespace tandel
