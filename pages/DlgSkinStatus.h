// The status bar tab: the tree of the bar's parts (its background with the custom pictures,
// the items and their mode pictures) above the sub-page of the selected part, and the status bar
// itself drawn in the main window's edit area with guides the author drags to move the part.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "CustomPictureNumbers.h"
#include "GuideTracker.h"
#include "PageBase.h"
#include "StatusBarView.h"
#include "StatusPictureOwner.h"
#include "TreePage.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tandel {

class CDlgStatusBackG;
class CDlgStatusItemIcon;
class CDlgStatusSelfImage;
class PlatformServices;
class SkinDocument;

inline constexpr char16_t kTooManyCustomPictures[] = u"最多只能自定义5张图片。";

class CDlgSkinStatus : public CPageBase,
                       public IGuideTracker,
                       public ITreePage,
                       public IStatusPictureOwner {
    Q_OBJECT
public:
    CDlgSkinStatus(SkinDocument& document, PlatformServices& services, QWidget* parent = nullptr);
    ~CDlgSkinStatus() override;

    // The background, item and custom picture pages' Apply; 1.
    int Apply() override;
    // The item page's and the custom picture page's Refresh; 1.
    int Refresh() override;

    // No custom picture nodes, every number free, the background restored.
    void ResetStatusPage();
    // A node for each custom picture the document places, after ResetStatusPage.
    void RestoreCustomNodes();
    void ResetAfterNew() override { ResetStatusPage(); }
    void RebuildAfterOpen() override;
    void ReloadKeepingSelection() override;

    // -1 takes the first free number; a slot 81..85 takes its own when free.
    bool AddCustomPicture(int pictureSlot) override;
    bool RemoveCustomPicture(int pictureSlot) override;
    int ReloadStatusPictures(bool reload) override;

    // The edit area: the status bar centred, straight from the document, with the guides.
    void DrawEditArea(QPainter& painter, QSize size) override;
    QSize EditAreaPicture() const override;
    bool MoveSelectedPart(int dx, int dy) override;
    QAbstractButton* PartImportButton() const override;
    void TrackGuides(QPoint last, QPoint point, int x, int y, int& which, bool dragging) override;
    // The check wizard's status scene into the main window's layer; the extent drawn.
    Size DrawStatusScenes(Canvas& layer);
    // The animation step of the status bar's pictures; true when one moved.
    bool StepAnimation() { return view_.StepAnimation(); }

    QTreeWidget* Tree() const { return tree_; }
    QTreeWidgetItem* BackgroundNode() const { return background_; }
    // The node with that text, or null.
    QTreeWidgetItem* Node(const QString& text) const;
    CDlgStatusBackG* BackgroundPage() const { return backgroundPage_; }
    CDlgStatusItemIcon* ItemPage() const { return itemPage_; }
    CDlgStatusSelfImage* CustomPage() const { return customPage_; }
    int CustomCount() const { return numbers().Count(); }
    const std::vector<int>& FreeCustomIndices() const { return numbers().Free(); }
    int SelectedElement() const { return selectedElement_; }
    int SelectedSlot() const { return selectedSlot_; }
    StatusBarView& View() { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTree();
    void onSelectionChanged(QTreeWidgetItem* node);
    void deleteNode(QTreeWidgetItem* node);
    // The custom picture nodes out of the tree; their numbers stay taken.
    void deleteCustomNodes();
    // A node for each custom picture the document places.
    void addDocumentNodes();
    // Takes the number of a custom picture slot (-1: the first free) and adds its node; false
    // when there is no such number free.
    bool addCustomNode(int pictureSlot);
    // A node for each number the document has in use, in the order they were taken.
    void showCustomNodes();
    void showCustomNode(int number);
    QTreeWidgetItem* customNode(int pictureSlot) const;
    CustomPictureNumbers& numbers() const;
    // Moves the selected part by a drag of delta screen pixels along axis 0 (x) or 1 (y).
    void dragGuide(int axis, int delta);

    SkinDocument& document_;
    PlatformServices& services_;
    QTreeWidget* tree_;
    QTreeWidgetItem* background_ = nullptr;
    // The node last selected or clicked; null after a click beside the nodes.
    QTreeWidgetItem* current_ = nullptr;
    CDlgStatusBackG* backgroundPage_;
    CDlgStatusItemIcon* itemPage_;
    CDlgStatusSelfImage* customPage_;
    int selectedElement_ = -1;
    int selectedSlot_ = -1;
    StatusBarView view_;
    // What a drag moved less than one skin unit, in screen pixels, by axis.
    double dragRest_[2] = {0, 0};
};

}  // namespace tandel
