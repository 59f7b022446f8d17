/*
 * Edits the candidate-window layouts of one window kind: four trees, one per layout, list the
 * parts, and picking a node binds the element page that edits it. The picked node's control id and
 * picture slot are copied into selected_, apart from the tree item, so the bound page and the
 * edit-area picture outlive the node's removal. Custom-picture nodes hang under their window's
 * background node, and the numbers taken are kept in the document, so the trees are rebuilt from
 * it after opening or resetting. Guides drawn over the edit area or the preview can be dragged to
 * change stretch bands or text-box margins.
 */
#include "DlgInPutWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "BackgroundWindows.h"
#include "DlgInPutWindowBg.h"
#include "DlgInputFocusBg.h"
#include "DlgInputSelfImage.h"
#include "DlgInputWindowArea.h"
#include "DlgInputWindowBox.h"
#include "DlgInputWindowPageTurn.h"
#include "Dpi.h"
#include "EditorHost.h"
#include "LayoutRecords.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PixelGrid.h"
#include "PlatformServices.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

constexpr int kControlRole = Qt::UserRole;
constexpr int kWindowPictureSlotRole = Qt::UserRole + 1;
constexpr int kTreeHeight = 120;
// How near the pointer takes a guide, in window units.
constexpr int kGuideTolerance = 4;

const QString kTooManyPictures = QStringLiteral("最多只能自定义5张图片。");

// One fixed tree node: a negative control id marks a background node (-1, or -2 for the second
// window of a split layout), and a picture slot of -1 marks a node with no picture.
struct FixedNode {
    const char16_t* text;
    int controlId;
    int pictureSlot;
};

// The fixed nodes of a layout, by preview kind; the last one reaches the toolbox.
std::vector<FixedNode> fixedNodes(int layout) {
    // Layouts 1 and 3 are vertical; layouts 0 and 1 have one combined background, 2 and 3 a
    // background for each of their two windows.
    const bool vertical = layout == 1 || layout == 3;
    if (layout < 2) {
        return {{u"背景", -1, vertical ? 10 : 9},
                {u"输入框", 3, -1},
                {u"候选框", 4, -1},
                {u"焦点候选背景", kFocusBackgroundNode, kFocusPictureSlot},
                {u"左翻页", 1, 17},
                {u"右翻页", 0, 16},
                {u"工具箱", 5, 25}};
    }
    return {{u"输入框背景", -1, vertical ? 13 : 11},
            {u"候选框背景", -2, vertical ? 14 : 12},
            {u"输入框", 12, -1},
            {u"候选框", 19, -1},
            {u"焦点候选背景", kFocusBackgroundNode, kFocusPictureSlot},
            {u"左翻页", 21, 17},
            {u"右翻页", 20, 16},
            {u"工具箱", 13, 25}};
}

// Index into the four trees: +1 for window kind 4, +2 for a split layout, so kind 4 split gives 3
// and kind 3 combined gives 0.
int layoutOf(int windowKind, int splitFlag) {
    return (windowKind == 4 ? 1 : 0) + (splitFlag != 0 ? 2 : 0);
}

QTreeWidgetItem* makeNode(const QString& text, int controlId, int pictureSlot) {
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, kControlRole, controlId);
    item->setData(0, kWindowPictureSlotRole, pictureSlot);
    return item;
}

// Five ids from each firstControlId of kBackgroundWindows (6, 14, 22); a window's number n has id
// firstControlId + n.
bool isCustomControl(int controlId) {
    return (controlId >= 6 && controlId <= 10) || (controlId >= 14 && controlId <= 18) ||
           (controlId >= 22 && controlId <= 26);
}

// The scale from skin units to screen pixels, used alike for drawing the picture, hit-testing
// guides and turning drags into values.
double engineFactor() {
    return CDPI::Instance().Factor(false);
}

// The painter's device in its own pixels: the screen pixels the main window lets pages draw in.
QSize deviceSize(const QPainter& painter) {
    // So lines span the whole device in its own pixels: an 800×600 device at ratio 1.5 gives
    // 1200×900.
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    return {int(device->width() * ratio), int(device->height() * ratio)};
}

void drawLines(QPainter& painter, QSize extent, const QColor& colour, std::initializer_list<int> xs,
               std::initializer_list<int> ys) {
    painter.setPen(QPen(colour, 1));
    for (int x : xs) {
        painter.drawLine(x, 0, x, extent.height());
    }
    for (int y : ys) {
        painter.drawLine(0, y, extent.width(), y);
    }
}

}  // namespace

// Any window kind other than 4 is taken as 3.
CDlgInPutWindow::CDlgInPutWindow(SkinDocument& document, PlatformServices& services, int windowKind,
                                 QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      windowKind_(windowKind == 4 ? 4 : 3),
      background_(new CDlgInPutWindowBg(document, services)),
      toolbox_(new CDlgInputWindowBox(document, services)),
      pageTurn_(new CDlgInputWindowPageTurn(document, services)),
      area_(new CDlgInputWindowArea(document, services)),
      custom_(new CDlgInputSelfImage(document, services)),
      focus_(new CDlgInputFocusBg(document, services)) {
    // The radio buttons are indexed by split flag: 0 for the combined background, 1 for split.
    layoutButtons_ = {new QRadioButton(QStringLiteral("合窗背景")),
                      new QRadioButton(QStringLiteral("分窗背景"))};
    layoutButtons_[0]->setChecked(true);
    auto* radios = new QHBoxLayout;
    for (int split = 0; split < 2; ++split) {
        radios->addWidget(layoutButtons_[std::size_t(split)]);
        connect(layoutButtons_[std::size_t(split)], &QRadioButton::toggled, this,
                [this, split](bool on) {
                    // Unchecking emits toggled(false) and is ignored, as is choosing the layout
                    // already in use, so OnLayoutChosen runs once per change.
                    if (on && split != splitFlag_) {
                        OnLayoutChosen(split);
                    }
                });
    }
    radios->addStretch();

    // Trees come first: showCustomNodes hangs nodes under backgroundNodes_, which buildTrees
    // fills.
    buildTrees();
    showCustomNodes();
    // Order counts: ShownPage returns the first page of this list that is not hidden.
    elementPages_ = {background_, toolbox_, pageTurn_, area_, custom_, focus_};
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    for (QTreeWidget* tree : trees_) {
        layout->addWidget(tree);
    }
    for (CElementPage* page : elementPages_) {
        page->SetOwner(this);
        page->Show(false);
        layout->addWidget(page);
    }
    layout->addStretch();
    background_->Show(true);
    showTreeOfLayout();
}

CDlgInPutWindow::~CDlgInPutWindow() = default;

// Across the four trees each background slot gets exactly one node (layout 0 slot 9, 1 slot 10, 2
// slots 11 and 12, 3 slots 13 and 14), so every entry of backgroundNodes_ is set.
void CDlgInPutWindow::buildTrees() {
    const char16_t* const names[4] = {u"横排合窗", u"竖排合窗", u"横排分窗", u"竖排分窗"};
    for (int layout = 0; layout < 4; ++layout) {
        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setFixedHeight(CDPIEditor::Instance().ScaleValue(kTreeHeight));
        tree->setAccessibleName(QString::fromUtf16(names[layout]));
        for (const FixedNode& node : fixedNodes(layout)) {
            QTreeWidgetItem* item =
                makeNode(QString::fromUtf16(node.text), node.controlId, node.pictureSlot);
            tree->addTopLevelItem(item);
            if (node.controlId < 0) {
                backgroundNodes_[std::size_t(node.pictureSlot - kFirstBackgroundSlot)] = item;
            }
        }
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* item) { onCurrentItemChanged(item); });
        trees_[std::size_t(layout)] = tree;
    }
}

QTreeWidget* CDlgInPutWindow::Tree(int splitFlag) const {
    return trees_[std::size_t(layoutOf(windowKind_, splitFlag))];
}

CDlgInPutWindow::Node CDlgInPutWindow::NodeOf(const QTreeWidgetItem* item) {
    return {item->data(0, kControlRole).toInt(), item->data(0, kWindowPictureSlotRole).toInt()};
}

const CustomPictureNumbers& CDlgInPutWindow::Numbers(int backgroundSlot) const {
    return numbers(backgroundSlot);
}

// The slot is clamped to 9..14, so an out-of-range slot maps to the nearest end instead of
// indexing outside; the numbers live in the document's customNodes, one entry per background slot.
CustomPictureNumbers& CDlgInPutWindow::numbers(int backgroundSlot) const {
    const int index = std::clamp(backgroundSlot, kFirstBackgroundSlot, kLastBackgroundSlot);
    return document_.customNodes[std::size_t(index - kFirstBackgroundSlot)];
}

QTreeWidgetItem* CDlgInPutWindow::backgroundNode(int backgroundSlot) const {
    if (!IsBackgroundSlot(backgroundSlot)) {
        return nullptr;
    }
    return backgroundNodes_[std::size_t(backgroundSlot - kFirstBackgroundSlot)];
}

CElementPage* CDlgInPutWindow::ShownPage() const {
    for (CElementPage* page : elementPages_) {
        if (!page->isHidden()) {
            return page;
        }
    }
    return nullptr;
}

int CDlgInPutWindow::Show(bool show) {
    CPageBase::Show(show);
    showTreeOfLayout();
    // Until a node is chosen the background page would be bound to nothing, and its import
    // would do nothing: the author starts on the layout's background.
    if (show && !selected_) {
        selectNode(VisibleTree()->topLevelItem(0));
    }
    return 1;
}

void CDlgInPutWindow::showTreeOfLayout() {
    for (QTreeWidget* tree : trees_) {
        tree->hide();
    }
    VisibleTree()->show();
}

// Applies every element page, hidden ones too.
int CDlgInPutWindow::Apply() {
    for (CElementPage* page : elementPages_) {
        page->Apply();
    }
    return 1;
}

int CDlgInPutWindow::Refresh() {
    for (CElementPage* page : elementPages_) {
        page->Refresh();
    }
    ReloadPicture();
    update();
    return 1;
}

// A null item, as when a tree loses its current item, is ignored, so selected_ and the bound page
// keep the last node.
void CDlgInPutWindow::onCurrentItemChanged(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    current_ = item;
    selected_ = NodeOf(item);
    ReloadPicture();
    dispatch();
}

// Signals are blocked while setting the current item and the handler is called directly, so it
// runs exactly once, even when the item was already current and no change would be emitted.
void CDlgInPutWindow::selectNode(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    {
        QSignalBlocker blocker(item->treeWidget());
        item->treeWidget()->setCurrentItem(item);
    }
    onCurrentItemChanged(item);
}

// Negative ids are background nodes; page-turn ids are 0, 1, 20, 21, text areas 3, 4, 12, 19,
// toolbox 5, 13; an id in none of these nor the custom ranges gets no page.
CElementPage* CDlgInPutWindow::pageFor(int controlId) const {
    if (controlId < 0) {
        return background_;
    }
    switch (controlId) {
        case 0:
        case 1:
        case 20:
        case 21: return pageTurn_;
        case 3:
        case 4:
        case 12:
        case 19: return area_;
        case 5:
        case 13: return toolbox_;
        case kFocusBackgroundNode: return focus_;
        default: return isCustomControl(controlId) ? custom_ : nullptr;
    }
}

// Every page is hidden, then the picked node's page is bound with the layout and the node's label,
// refreshed and shown; the host's edit area is on only for background nodes.
void CDlgInPutWindow::dispatch() {
    IEditorHost* window = host();
    if (window != nullptr) {
        window->SetSkinChanged(false);
    }
    for (CElementPage* page : elementPages_) {
        page->Show(false);
    }
    bool editArea = false;
    if (selected_ && current_ != nullptr) {
        if (CElementPage* page = pageFor(selected_->controlId)) {
            page->Bind(selected_->controlId, selected_->pictureSlot, windowKind_, splitFlag_,
                       current_->text(0));
            page->Refresh();
            page->Show(true);
            editArea = selected_->controlId < 0;
        }
    }
    if (window != nullptr) {
        window->SetEditAreaFlag(windowKind_, editArea);
    }
}

void CDlgInPutWindow::OnLayoutChosen(int splitFlag) {
    // Any nonzero flag counts as split; the button is checked with its signals blocked so its
    // toggled handler does not run again.
    splitFlag_ = splitFlag != 0 ? 1 : 0;
    {
        QSignalBlocker blocker(layoutButtons_[std::size_t(splitFlag_)]);
        layoutButtons_[std::size_t(splitFlag_)]->setChecked(true);
    }
    if (IEditorHost* window = host()) {
        window->SetSplitFlag(windowKind_, splitFlag_ != 0);
    }
    showTreeOfLayout();
    // A new layout always starts on its first node, the layout's (first) background.
    selectNode(VisibleTree()->topLevelItem(0));
    update();
}

// Pictures go to the picked window: slot 9 or 10 in a combined layout, in a split layout only a
// picked split background of this kind (slots 11..14); otherwise nothing is added and true is
// returned.
bool CDlgInPutWindow::AddCustomPicture(int pictureSlot) {
    const EditStep step = Step(QStringLiteral("添加自定义图片"));
    int backgroundSlot = windowKind_ == 4 ? 10 : 9;
    if (splitFlag_ != 0) {
        const BackgroundWindow* window =
            selected_ ? BackgroundWindowOf(selected_->pictureSlot) : nullptr;
        if (window == nullptr || window->windowKind != windowKind_ || window->splitFlag == 0) {
            return true;
        }
        backgroundSlot = window->backgroundSlot;
    }
    return addCustomNode(backgroundSlot, pictureSlot);
}

// Returns false only when the window's numbers are full, after telling the author; every other
// case, added or not, gives true.
bool CDlgInPutWindow::addCustomNode(int backgroundSlot, int pictureSlot) {
    const BackgroundWindow* window = BackgroundWindowOf(backgroundSlot);
    if (window == nullptr) {
        return true;
    }
    CustomPictureNumbers& taken = numbers(backgroundSlot);
    if (taken.Full()) {
        IEditorHost* owner = host();
        services_.ShowMessage(owner != nullptr ? owner->Window() : this, kTooManyPictures,
                              QString::fromUtf16(kEditorCaption), MessageIcon::Information,
                              MessageButtons::Ok);
        return false;
    }
    // A picture slot of -1 takes any free number; otherwise the slot must be the window's own,
    // e.g. slot 38 in window 11 (first 36) asks for number 2.
    const int wanted = pictureSlot == -1 ? -1 : pictureSlot - window->firstPictureSlot;
    if (pictureSlot != -1 && (wanted < 0 || wanted >= CustomPictureNumbers::kLimit)) {
        return true;  // not a picture of this window
    }
    // A wanted number already in use is not taken, and no node is added.
    const std::optional<int> number = taken.Take(wanted);
    if (number) {
        showCustomNode(*window, *number);
    }
    return true;
}

// Number 2 of window 11 shows as the third custom picture, with control 14 + 2 = 16 and slot 36 +
// 2 = 38.
void CDlgInPutWindow::showCustomNode(const BackgroundWindow& window, int number) {
    QTreeWidgetItem* parent = backgroundNode(window.backgroundSlot);
    parent->addChild(makeNode(QStringLiteral("自定义图片%1").arg(number + 1),
                              window.firstControlId + number, window.firstPictureSlot + number));
    parent->setExpanded(true);
}

void CDlgInPutWindow::showCustomNodes() {
    for (const BackgroundWindow& window : kBackgroundWindows) {
        if (window.windowKind == windowKind_) {
            for (int number : numbers(window.backgroundSlot).Used()) {
                showCustomNode(window, number);
            }
        }
    }
}

// Only the current node can be removed, and only if it is a custom node (it has a parent) with the
// given slot; its window comes from the parent's slot and its number goes back to the free ones.
bool CDlgInPutWindow::RemoveCustomPicture(int pictureSlot) {
    QTreeWidgetItem* node = current_;
    if (node == nullptr || node->parent() == nullptr || NodeOf(node).pictureSlot != pictureSlot) {
        return true;
    }
    const BackgroundWindow* window = BackgroundWindowOf(NodeOf(node->parent()).pictureSlot);
    if (window == nullptr) {
        return true;
    }
    const EditStep step = Step(QStringLiteral("删除自定义图片"));
    numbers(window->backgroundSlot).Give(pictureSlot - window->firstPictureSlot);
    deleteNode(node);
    return true;
}

// Signals are blocked so the tree moving its current item off the deleted one picks no other node;
// current_ is cleared first so it never points at a deleted item.
void CDlgInPutWindow::deleteNode(QTreeWidgetItem* item) {
    QTreeWidget* tree = item->treeWidget();
    const QSignalBlocker blocker(tree);
    const bool wasCurrent = tree->currentItem() == item;
    if (current_ == item) {
        current_ = nullptr;
    }
    delete item;
    // The page of the removed node stays until the author picks another one; no other node
    // is shown as picked meanwhile.
    if (wasCurrent) {
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
}

// Children go last first under all six background nodes, both window kinds' alike.
void CDlgInPutWindow::deleteCustomNodes() {
    for (QTreeWidgetItem* parent : backgroundNodes_) {
        while (parent->childCount() > 0) {
            deleteNode(parent->child(parent->childCount() - 1));
        }
    }
}

QTreeWidgetItem* CDlgInPutWindow::findNode(const Node& node) const {
    for (QTreeWidgetItemIterator it(VisibleTree()); *it != nullptr; ++it) {
        if (NodeOf(*it) == node) {
            return *it;
        }
    }
    return nullptr;
}

// Only this kind's windows get their numbers freed; current_ is cleared before Refresh since its
// item is gone.
void CDlgInPutWindow::ResetTree() {
    deleteCustomNodes();
    for (const BackgroundWindow& window : kBackgroundWindows) {
        if (window.windowKind == windowKind_) {
            numbers(window.backgroundSlot).Reset();
        }
    }
    current_ = nullptr;
    Refresh();
    // A removed custom node was the one picked: the layout's background is picked instead.
    if (selected_ && isCustomControl(selected_->controlId)) {
        selectNode(VisibleTree()->topLevelItem(0));
    }
    update();
}

void CDlgInPutWindow::RebuildAfterOpen() {
    ResetTree();
    RebuildCustomNodes();
}

// Each included picture of non-zero size is added by its own slot, so its number matches the slot:
// slot 28 of window 9 (first 26) becomes number 2.
void CDlgInPutWindow::addDocumentNodes() {
    for (const BackgroundWindow& window : kBackgroundWindows) {
        if (window.windowKind != windowKind_) {
            continue;
        }
        for (int n = 0; n < CustomPictureNumbers::kLimit; ++n) {
            const int slot = window.firstPictureSlot + n;
            const ImageElement* record = CustomPictureRecord(document_, slot);
            // The layout step leaves out the others, and so does the tree.
            if (record != nullptr && record->width != 0 && record->height != 0 &&
                document_.pictureIncluded[std::size_t(slot)] != 0) {
                addCustomNode(window.backgroundSlot, slot);
            }
        }
    }
}

void CDlgInPutWindow::RebuildCustomNodes() {
    addDocumentNodes();
    // The layout shown stays; its pages are bound anew to the opened skin.
    QTreeWidget* tree = VisibleTree();
    // In a combined layout, or with no current item, the first node is picked; in a split layout
    // the current item, perhaps the second background, is picked again.
    QTreeWidgetItem* node = splitFlag_ == 0 || tree->currentItem() == nullptr
                                ? tree->topLevelItem(0)
                                : tree->currentItem();
    selectNode(node);
}

// Rebuilds the custom nodes from the numbers in the document, not from its pictures, then picks
// the same ids again, or the first node if they are gone.
void CDlgInPutWindow::ReloadKeepingSelection() {
    const std::optional<Node> picked = selected_;
    deleteCustomNodes();
    current_ = nullptr;
    showCustomNodes();
    // A page not shown yet picks its node when it is.
    if (picked) {
        QTreeWidgetItem* node = findNode(*picked);
        selectNode(node != nullptr ? node : VisibleTree()->topLevelItem(0));
    }
    Refresh();
}

void CDlgInPutWindow::UpdateFromElementPage() {
    ReloadPicture();
    if (IEditorHost* window = host()) {
        window->RebuildSkins(false);
        window->RedrawPreview();
    }
}

// Background slot shown: 9 or 10 when combined; when split the picked node must be a split
// background of this kind, else the last picture stays, e.g. while a custom node is picked.
void CDlgInPutWindow::ReloadPicture() {
    int slot = windowKind_ == 4 ? 10 : 9;
    if (splitFlag_ != 0) {
        const BackgroundWindow* window =
            selected_ ? BackgroundWindowOf(selected_->pictureSlot) : nullptr;
        if (window == nullptr || window->windowKind != windowKind_ || window->splitFlag == 0) {
            return;
        }
        slot = window->backgroundSlot;
    }
    const PictureSlot& bytes = document_.pictures[std::size_t(slot)];
    // Decoding is skipped when the slot and its bytes' revision match the last decode.
    if (slot == pictureSlot_ && bytes.revision() == pictureRevision_) {
        return;
    }
    picture_ = DecodePicture(bytes.bytes());
    pictureSlot_ = slot;
    pictureRevision_ = bytes.revision();
}

void CDlgInPutWindow::DrawEditArea(QPainter& painter, QSize size) {
    IEditorHost* window = host();
    painter.fillRect(QRect(QPoint(0, 0), size),
                     window != nullptr ? window->BackgroundColour() : QColor(Qt::white));
    pictureRect_.reset();
    // Only the fill for no pick, a node without a picture slot such as a text area, or an
    // undecodable picture; pictureRect_ then stays empty, so no edit-area guide can be hit.
    if (!selected_ || selected_->pictureSlot == -1 || picture_.isNull()) {
        return;
    }
    // The picture at the size the engine draws it on this screen, so that its bands line up
    // with the pointer as they do in the preview; magnified, each of its pixels a sharp square.
    const double zoom = editZoom();
    const double factor = engineFactor() * zoom;
    // Engine factor 1.5 at zoom 2 gives 3, so a 100×40 picture shows as 300×120.
    const QSize shown(int(picture_.width() * factor), int(picture_.height() * factor));
    const QRect rect = EditAreaPictureRect(size, shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (zoom > 1) {
        // Only the skin pixels the view shows: at 800 % the picture is 64 times its area.
        zoomed_.Draw(painter, picture_, rect, factor);
    } else {
        painter.drawImage(rect, picture_);
    }
    pictureRect_ = rect;
    if (zoom >= kPixelGridZoom) {
        DrawPixelGrid(painter, rect, factor);
    }
    // A slot with no stretch record gets guides for a default StretchSpec; left and right guides
    // are green, top and bottom red.
    const StretchSpec* stretch = document_.backgroundStretch(selected_->pictureSlot);
    const GuideLines lines =
        StretchGuides(rect, stretch != nullptr ? *stretch : StretchSpec{}, factor);
    drawLines(painter, size, Qt::green, {lines.left, lines.right}, {});
    drawLines(painter, size, Qt::red, {}, {lines.top, lines.bottom});
}

double CDlgInPutWindow::editZoom() const {
    const IEditorHost* window = host();
    return window != nullptr ? window->EditZoom() : 1.0;
}

// The picture's own size, not the drawn one, under the same conditions as drawing it.
QSize CDlgInPutWindow::EditAreaPicture() const {
    if (!selected_ || selected_->pictureSlot == -1 || picture_.isNull()) {
        return {};
    }
    return picture_.size();
}

// The add button for custom pictures; text-area and focus pages give none.
QAbstractButton* CDlgInPutWindow::PartImportButton() const {
    const CElementPage* shown = ShownPage();
    if (!selected_ || shown == nullptr) {
        return nullptr;
    }
    if (shown == background_) {
        return background_->ImportButton();
    }
    if (shown == pageTurn_) {
        return pageTurn_->ImportButton(0);  // the normal state, as the first import sets
    }
    if (shown == custom_) {
        return custom_->AddButton();
    }
    return shown == toolbox_ ? toolbox_->ImportButton() : nullptr;
}

// Moves a picked page-turn or custom part by editing its position fields; other parts give false
// and are left alone.
bool CDlgInPutWindow::MoveSelectedPart(int dx, int dy) {
    if (!selected_) {
        return false;
    }
    const int id = selected_->controlId;
    const bool pageTurn = id == 0 || id == 1 || id == 20 || id == 21;
    if (!pageTurn && !isCustomControl(id)) {
        return false;
    }
    NumberField* x = pageTurn ? pageTurn_->XField() : custom_->XField();
    NumberField* y = pageTurn ? pageTurn_->YField() : custom_->YField();
    // The alignment index is a 3×3 grid: index % 3 is the column and index / 3 the row, 2 being
    // right or bottom; alignment 8 with dx = 1 lowers x by 1, moving the part right.
    const int alignment =
        (pageTurn ? pageTurn_->AlignmentList() : custom_->AlignmentList())->currentIndex();
    // An offset counts from the edge the part is aligned to: from the right edge leftwards,
    // from the bottom edge upwards.
    if (dx != 0) {
        x->SetValue(x->Value() + (alignment % 3 == 2 ? -dx : dx));
    }
    if (dy != 0) {
        y->SetValue(y->Value() + (alignment / 3 == 2 ? -dy : dy));
    }
    return true;
}

// Text-box guides exist only over the preview, with a node picked and the edit area hidden; they
// come from the composition text record and the area page's current margins.
std::optional<TextBoxGuides> CDlgInPutWindow::textBoxGuides() const {
    const IEditorHost* window = host();
    if (!selected_ || window == nullptr || window->EditAreaShown()) {
        return std::nullopt;
    }
    const TextElement* composition =
        TextBoxRecord(document_, ElementBinding{3, -1, windowKind_, 0, {}});
    if (composition == nullptr) {
        return std::nullopt;
    }
    const CDlgInputWindowArea::Margins margins = area_->CurrentMargins();
    const TextBoxMeasures measures = MeasureTextBox(
        document_, *composition, QMargins(margins.left, margins.top, margins.right, margins.bottom),
        window->WindowRect(), window->InnerRect(), window->PreviewOrigin(), engineFactor(),
        window->PixelRatio());
    return TextBoxGuidesFor(selected_->controlId, windowKind_, measures);
}

void CDlgInPutWindow::DrawPreviewGuides(QPainter& painter) {
    previewGuides_.reset();
    const std::optional<TextBoxGuides> guides = textBoxGuides();
    if (!guides) {
        return;
    }
    // Guides are drawn in device pixels; the green ones are kept for hit-testing in activeGuides.
    const QSize extent = deviceSize(painter);
    drawLines(painter, extent, Qt::red, {guides->redX[0], guides->redX[1]},
              {guides->redY[0], guides->redY[1]});
    const GuideLines& green = guides->green;
    drawLines(painter, extent, Qt::green, {green.left, green.right}, {green.top, green.bottom});
    previewGuides_ = green;
}

// A background node's stretch guides are recomputed from the last drawn picture rect with
// DrawEditArea's factor; other nodes use the last preview guides, only while the edit area is
// hidden.
std::optional<GuideLines> CDlgInPutWindow::activeGuides(int y) const {
    if (!selected_) {
        return std::nullopt;
    }
    if (selected_->controlId < 0) {
        const StretchSpec* stretch = document_.backgroundStretch(selected_->pictureSlot);
        // The bands lie in the edit area, below the preview.
        if (!pictureRect_ || stretch == nullptr || y < 0) {
            return std::nullopt;
        }
        return StretchGuides(*pictureRect_, *stretch, engineFactor() * editZoom());
    }
    const IEditorHost* window = host();
    if (window == nullptr || window->EditAreaShown()) {
        return std::nullopt;
    }
    return previewGuides_;
}

void CDlgInPutWindow::TrackGuides(QPoint last, QPoint point, int x, int y, int& which,
                                  bool dragging) {
    IEditorHost* window = host();
    // The tolerance is in device pixels: 4 units at pixel ratio 1.5 gives 6.
    const int tolerance = int(kGuideTolerance * (window != nullptr ? window->PixelRatio() : 1.0));
    auto hitAt = [this, tolerance](int atX, int atY) {
        const std::optional<GuideLines> guides = activeGuides(atY);
        return guides ? HitGuide(*guides, atX, atY, tolerance) : int(kNoGuide);
    };
    const int hit = hitAt(x, y);
    // The guide under the pointer where the button went down (the previous point of the
    // drag's first move) is taken hold of, else one the pointer meets while the button is
    // down; either follows the pointer to the release, however fast it moves.
    if (!dragging) {
        grabbed_ = kNoGuide;
        dragRemainder_ = {};
    } else if (grabbed_ == kNoGuide) {
        // point - last is the move, so taking it off (x, y) gives where the pointer was before it.
        const int pressed = hitAt(x + last.x() - point.x(), y + last.y() - point.y());
        grabbed_ = pressed != kNoGuide ? pressed : hit;
    }
    const int active = dragging && grabbed_ != kNoGuide ? grabbed_ : hit;
    if (active != kNoGuide) {
        which = active;
    }
    if (window != nullptr) {
        window->SetGuideCursor(GuideCursor(active));
    }
    if (!dragging || active == kNoGuide || point == last) {
        return;
    }
    dragGuide(active, point - last);
}

void CDlgInPutWindow::dragGuide(int which, QPoint delta) {
    // The pointer moves in screen pixels, the skin's values are in 96-DPI units; the stretch
    // bands in the edit area are magnified, the margins over the preview are not.
    const bool inEditArea = selected_ && selected_->controlId < 0;
    // The remainder carries fractions between moves: at 3 pixels per unit (factor 1.5, zoom 2)
    // three 1-pixel moves add one unit; int() cuts toward zero, so a leftward drag keeps its
    // negative remainder too.
    dragRemainder_ += QPointF(delta) / (engineFactor() * (inEditArea ? editZoom() : 1.0));
    const int dx = int(dragRemainder_.x()), dy = int(dragRemainder_.y());
    dragRemainder_ -= QPointF(dx, dy);
    const int along = which == kLeftGuide || which == kRightGuide ? dx : dy;
    if (along == 0 || !selected_) {
        return;
    }
    if (selected_->controlId < 0) {
        const StretchSpec* stretch = document_.backgroundStretch(selected_->pictureSlot);
        if (stretch == nullptr) {
            return;
        }
        // values is indexed by the guide itself, in left, right, top, bottom order; right and
        // bottom bands count inward from their edge, so moving their guide by +1 narrows them by
        // 1, and no band goes below 0.
        const int values[4] = {stretch->left + dx, stretch->right - dx, stretch->top + dy,
                               stretch->bottom - dy};
        if (which >= kLeftGuide && which <= kBottomGuide) {
            background_->StretchField(which)->SetValue(std::max(0, values[which]));
        }
        return;
    }
    // A margin follows its guide; the area page keeps a margin from going below nothing.
    const CDlgInputWindowArea::Margins margins = area_->CurrentMargins();
    // Every margin takes the move with the same sign, unlike the stretch bands.
    const int values[4] = {margins.left + dx, margins.right + dx, margins.top + dy,
                           margins.bottom + dy};
    if (NumberField* field =
            which >= kLeftGuide && which <= kBottomGuide ? area_->MarginField(which) : nullptr) {
        field->SetValue(values[which]);
    }
}

}  // namespace tandel
