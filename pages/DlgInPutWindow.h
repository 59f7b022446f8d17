// The tab of one candidate window, horizontal or vertical: a tree of the window's parts for the
// combined and for the split layout, the element page of the part selected below it, the custom
// picture nodes, and the guides of the edit area and the preview that the author drags to
// change stretch bands and margins.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "CustomPictureNumbers.h"
#include "ElementPage.h"
#include "GuideTracker.h"
#include "TreePage.h"
#include "WindowGuides.h"
#include "ZoomedPicture.h"

class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tandel {

struct BackgroundWindow;
class CDlgInPutWindowBg;
class CDlgInputFocusBg;
class CDlgInputSelfImage;
class CDlgInputWindowArea;
class CDlgInputWindowBox;
class CDlgInputWindowPageTurn;
class PlatformServices;
class SkinDocument;

class CDlgInPutWindow : public CPageBase,
                        public IGuideTracker,
                        public ITreePage,
                        public IElementPageOwner,
                        public ICustomPictureOwner {
    Q_OBJECT
public:
    // What a tree node stands for (as an element page binding has it).
    struct Node {
        int controlId;
        int pictureSlot;
        bool operator==(const Node&) const = default;
    };

    // windowKind: 3 the horizontal window, 4 the vertical one.
    CDlgInPutWindow(SkinDocument& document, PlatformServices& services, int windowKind,
                    QWidget* parent = nullptr);
    ~CDlgInPutWindow() override;

    int Show(bool show) override;
    int Apply() override;
    int Refresh() override;

    void ResetAfterNew() override { ResetTree(); }
    void RebuildAfterOpen() override;
    void ReloadKeepingSelection() override;
    // No custom picture nodes, every number of this kind's windows free.
    void ResetTree();
    // A node for each custom picture of this kind the document uses (included, with a size).
    void RebuildCustomNodes();

    bool AddCustomPicture(int pictureSlot) override;
    bool RemoveCustomPicture(int pictureSlot) override;
    // The picture of the edit area reloaded, then the preview brought up to date.
    void UpdateFromElementPage() override;
    void ReloadPicture();

    void TrackGuides(QPoint last, QPoint point, int x, int y, int& which, bool dragging) override;
    void DrawPreviewGuides(QPainter& painter) override;
    void DrawEditArea(QPainter& painter, QSize size) override;
    QSize EditAreaPicture() const override;
    bool MoveSelectedPart(int dx, int dy) override;
    QAbstractButton* PartImportButton() const override;

    // The "合窗背景" (0) or "分窗背景" (1) button turned on.
    void OnLayoutChosen(int splitFlag);

    int WindowKind() const { return windowKind_; }
    int SplitFlag() const { return splitFlag_; }
    // The tree of a layout of this page's kind, and the one shown.
    QTreeWidget* Tree(int splitFlag) const;
    QTreeWidget* VisibleTree() const { return Tree(splitFlag_); }
    QRadioButton* LayoutButton(int splitFlag) const { return layoutButtons_[splitFlag != 0]; }
    CDlgInPutWindowBg* BackgroundPage() const { return background_; }
    CDlgInputWindowBox* ToolboxPage() const { return toolbox_; }
    CDlgInputWindowPageTurn* PageTurnPage() const { return pageTurn_; }
    CDlgInputWindowArea* AreaPage() const { return area_; }
    CDlgInputSelfImage* CustomPicturePage() const { return custom_; }
    CDlgInputFocusBg* FocusBackgroundPage() const { return focus_; }
    // The element page shown below the tree, or null.
    CElementPage* ShownPage() const;
    std::optional<Node> SelectedNode() const { return selected_; }
    QTreeWidgetItem* CurrentNode() const { return current_; }
    // The margin guides drawn over the preview last, if any.
    std::optional<GuideLines> PreviewGuides() const { return previewGuides_; }
    const CustomPictureNumbers& Numbers(int backgroundSlot) const;
    static Node NodeOf(const QTreeWidgetItem* item);

private:
    void buildTrees();
    void showTreeOfLayout();
    void onCurrentItemChanged(QTreeWidgetItem* item);
    void dispatch();
    CElementPage* pageFor(int controlId) const;
    // Takes a number of the window with that background and adds its node; false when it has
    // five.
    bool addCustomNode(int backgroundSlot, int pictureSlot);
    void deleteNode(QTreeWidgetItem* item);
    // The custom picture nodes out of the trees; their numbers stay taken.
    void deleteCustomNodes();
    // A node for each custom picture of this kind the document uses.
    void addDocumentNodes();
    // A node for each number the document's windows of this kind have in use, in the order
    // they were taken.
    void showCustomNodes();
    void showCustomNode(const BackgroundWindow& window, int number);
    CustomPictureNumbers& numbers(int backgroundSlot) const;
    // The node of the visible tree that stands for node, or null.
    QTreeWidgetItem* findNode(const Node& node) const;
    // Selects a node of the visible tree and binds its page, whether it was selected or not.
    void selectNode(QTreeWidgetItem* item);
    QTreeWidgetItem* backgroundNode(int backgroundSlot) const;
    // The guides the pointer may take at y (edit-area pixels), if any.
    std::optional<GuideLines> activeGuides(int y) const;
    void dragGuide(int which, QPoint delta);
    // The margin guides of the text box picked, over the preview; none for other nodes.
    std::optional<TextBoxGuides> textBoxGuides() const;
    double editZoom() const;

    SkinDocument& document_;
    PlatformServices& services_;
    const int windowKind_;
    int splitFlag_ = 0;
    // By preview kind: horizontal and vertical combined, horizontal and vertical split.
    std::array<QTreeWidget*, 4> trees_{};
    std::array<QTreeWidgetItem*, 6> backgroundNodes_{};
    std::array<QRadioButton*, 2> layoutButtons_{};
    CDlgInPutWindowBg* background_;
    CDlgInputWindowBox* toolbox_;
    CDlgInputWindowPageTurn* pageTurn_;
    CDlgInputWindowArea* area_;
    CDlgInputSelfImage* custom_;
    CDlgInputFocusBg* focus_;
    // In the order they are made, applied and refreshed.
    std::vector<CElementPage*> elementPages_;
    std::optional<Node> selected_;
    QTreeWidgetItem* current_ = nullptr;

    // The edit area's picture, and the slot and revision of the bytes it was decoded from.
    QImage picture_;
    ZoomedPicture zoomed_;
    int pictureSlot_ = -1;
    std::uint64_t pictureRevision_ = 0;
    // Where the edit area showed it last, and the preview guides drawn last.
    std::optional<QRect> pictureRect_;
    std::optional<GuideLines> previewGuides_;
    // The guide a drag took hold of, and the part of a skin unit it has not moved it by yet.
    int grabbed_ = kNoGuide;
    QPointF dragRemainder_;
};

}  // namespace tandel
