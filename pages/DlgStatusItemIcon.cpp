/*
 * Edits one status bar item bound by Bind. Its position and size fields write the item's placement
 * head in the document. Its three state imports are combined into one strip picture in the bound
 * slot, and its check box hides or shows the item. Refresh copies the head back into the fields
 * with refreshing_ set, so the field handler does not write back the values it was just given.
 * After an edit the editor host rebuilds and redraws, while hiding goes through the owning status
 * page's ReloadStatusPictures, and paintEvent draws the slot's strip across the three framed
 * boxes.
 */
#include "DlgStatusItemIcon.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dpi.h"
#include "EditorHost.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "SkinDocument.h"
#include "StatusPictureOwner.h"

namespace tandel {
namespace {

// One per button state; OnRestore also divides a restored strip's width by this count.
constexpr int kIconStateCount = 3;

// Each field takes -500..500. Its label names it in the form and, for screen readers, on its edit.
NumberField* labelledField(QFormLayout* form, const QString& label) {
    auto* field = new NumberField(-500, 500);
    field->Edit()->setAccessibleName(label);
    form->addRow(label, field);
    return field;
}

bool isItem(std::int32_t elementId) {
    return elementId >= kFirstStatusItemId && elementId <= kLastStatusItemId;
}

}  // namespace

CDlgStatusItemIcon::CDlgStatusItemIcon(SkinDocument& document, PlatformServices& services,
                                       QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      hide_(new QCheckBox(QStringLiteral("不显示此按钮"))),
      restore_(new QPushButton(QStringLiteral("恢复"))),
      caption_(new QLabel) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hide_);

    auto* position = new QGroupBox(QStringLiteral("位置"));
    auto* positionForm = new QFormLayout(position);
    x_ = labelledField(positionForm, QStringLiteral("X轴"));
    y_ = labelledField(positionForm, QStringLiteral("Y轴"));
    layout->addWidget(position);

    auto* size = new QGroupBox(QStringLiteral("大小"));
    auto* sizeForm = new QFormLayout(size);
    width_ = labelledField(sizeForm, QStringLiteral("宽度"));
    height_ = labelledField(sizeForm, QStringLiteral("高度"));
    // Only the imports write the size.
    width_->setEnabled(false);
    height_->setEnabled(false);
    layout->addWidget(size);

    // Whatever the item, the states are those of its picture in Chinese mode.
    auto* states = new QGroupBox(QStringLiteral("中文"));
    auto* grid = new QGridLayout(states);
    // Row k of the grid, its import button and statePaths_[k] all stand for the same state.
    const char16_t* const names[kIconStateCount] = {u"标注状态", u"鼠标悬停", u"鼠标按下"};
    const QSize boxSize(CDPIEditor::Instance().ScaleValue(44),
                        CDPIEditor::Instance().ScaleValue(30));
    for (int k = 0; k < kIconStateCount; ++k) {
        const QString name = QString::fromUtf16(names[k]);
        // The page paints the state into the box; the frame only marks its place.
        auto* box = new QFrame;
        box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        box->setFixedSize(boxSize);
        auto* import = new QPushButton(QStringLiteral("导入"));
        import->setAccessibleDescription(name);
        grid->addWidget(new QLabel(name), k, 0);
        grid->addWidget(box, k, 1);
        grid->addWidget(import, k, 2);
        boxes_[std::size_t(k)] = box;
        imports_[std::size_t(k)] = import;
        AcceptPictureDrops(box, import);
        // k is captured by value, so each button imports its own state.
        connect(import, &QPushButton::clicked, this, [this, k] { OnImport(k); });
    }
    grid->setColumnStretch(3, 1);
    layout->addWidget(states);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addStretch();
    layout->addLayout(buttons);
    caption_->hide();
    layout->addWidget(caption_);
    layout->addStretch();

    connect(hide_, &QCheckBox::clicked, this, &CDlgStatusItemIcon::OnHideClicked);
    connect(restore_, &QPushButton::clicked, this, &CDlgStatusItemIcon::OnRestore);
    // All four fields write the document when their value changes, even width and height, which
    // the user cannot edit: the imports set them, and that is how an imported size reaches the
    // head.
    const std::pair<NumberField*, Field> fields[] = {
        {x_, kX}, {y_, kY}, {width_, kWidth}, {height_, kHeight}};
    for (const auto& [field, which] : fields) {
        MarkChangedOnInput(field);
        connect(field, &NumberField::ValueChanged, this,
                [this, which = which](std::int32_t value) { onFieldChanged(which, value); });
    }
}

void CDlgStatusItemIcon::Bind(std::int32_t elementId, std::int32_t pictureSlot,
                              const QString& caption) {
    // The previous item's state paths are forgotten, so the next import fills all three states
    // again from its own file.
    elementId_ = elementId;
    pictureSlot_ = pictureSlot;
    statePaths_ = {};
    caption_->setText(caption);
    updateShownCheck();
}

bool CDlgStatusItemIcon::itemShown() const {
    // An id outside the range reads as not shown, so an unbound page shows Hide checked.
    if (elementId_ < kFirstStatusItemId || elementId_ > kLastStatusElementId) {
        return false;
    }
    return document_.statusItemShown[elementId_ - kFirstStatusItemId] != 0;
}

void CDlgStatusItemIcon::updateShownCheck() {
    const bool shown = itemShown();
    hide_->setChecked(!shown);
    EnableItemControls(!shown);
}

// Width and height are only ever disabled here, never enabled. Restore is disabled for a hidden
// item, and showing the item leaves Restore as it was.
void CDlgStatusItemIcon::EnableItemControls(bool hidden) {
    x_->setEnabled(!hidden);
    y_->setEnabled(!hidden);
    for (QPushButton* import : imports_) {
        import->setEnabled(!hidden);
    }
    if (hidden) {
        width_->setEnabled(false);
        height_->setEnabled(false);
        restore_->setEnabled(false);
    }
}

int CDlgStatusItemIcon::Refresh() {
    if (elementId_ == -1 || pictureSlot_ == -1) {
        return 0;
    }
    // An item with no head reads as a default PlacementHead.
    const PlacementHead head = document_.status.head(elementId_).value_or(PlacementHead{});
    // The flag stops onFieldChanged from writing each value back into the head while the fields
    // are filled.
    refreshing_ = true;
    x_->SetValue(head.x);
    y_->SetValue(head.y);
    width_->SetValue(head.width);
    height_->SetValue(head.height);
    refreshing_ = false;
    updateShownCheck();
    // Restore is enabled only while the slot has an imported picture path.
    restore_->setEnabled(!document_.picturePath(pictureSlot_).empty());
    return 1;
}

void CDlgStatusItemIcon::SetPosition(std::int32_t value, int axis) {
    (axis == 0 ? x_ : y_)->SetValue(value);
}

// The head is written only for an id in the item range that has a head, and the value is narrowed
// to 16 bits. Setting X to 12 gives head->x = 12 and then setHead. The host rebuilds and redraws
// either way.
void CDlgStatusItemIcon::onFieldChanged(Field field, std::int32_t value) {
    if (refreshing_) {
        return;
    }
    std::optional<PlacementHead> head = document_.status.head(elementId_);
    if (isItem(elementId_) && head) {
        switch (field) {
            case kX: head->x = std::int16_t(value); break;
            case kY: head->y = std::int16_t(value); break;
            case kWidth: head->width = std::uint16_t(value); break;
            case kHeight: head->height = std::uint16_t(value); break;
        }
        document_.status.setHead(elementId_, *head);
    }
    if (IEditorHost* window = host()) {
        window->RebuildSkins(true);
        window->RedrawPreview();
    }
}

// On a fresh binding, importing a file into state 1 sets all three paths to it. A later import
// into state 2 replaces only path 2, so the strip holds the first file twice and the second once.
void CDlgStatusItemIcon::OnImport(int state) {
    if (state < 0 || state >= kIconStateCount) {
        return;
    }
    IEditorHost* window = host();
    const QString path =
        PickPictureFile(services_, window != nullptr ? window->Window() : nullptr, false);
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("导入状态栏按钮图片"));
    // The first state imported stands in for those not imported yet.
    statePaths_[std::size_t(state)] = path;
    for (QString& other : statePaths_) {
        if (other.isEmpty()) {
            other = path;
        }
    }
    // The picture is drawn to a scratch image the size of the state's box. DrawPictureFile's
    // returned size sets the width and height below.
    QImage thumbnail(boxes_[std::size_t(state)]->size(), QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    const QSize picture = DrawPictureFile(painter, thumbnail.rect(), path, Qt::white);
    painter.end();

    // The three paths are combined into one strip file for the slot. That file is deleted once
    // importPicture has been given its path.
    const QString strip =
        CombineStatePictures(pictureSlot_, {statePaths_[0], statePaths_[1], statePaths_[2]});
    if (pictureSlot_ >= 0) {
        document_.importPicture(pictureSlot_, strip.toStdU16String());
    }
    QFile::remove(strip);
    // refreshing_ is clear here, so these changes go through onFieldChanged and write the size
    // into the head.
    width_->SetValue(picture.width());
    height_->SetValue(picture.height());
    update();
    Refresh();
    // Any state imported changes the file, and the first fills the states not imported yet.
    if (window != nullptr) {
        window->SetSkinChanged(true);
        window->RebuildSkins(true);
        window->RedrawPreview();
    }
}

// A restored picture is a strip of three states, so each state is a third of its width: a 90 by 20
// strip gives width 30 and height 20. A slot outside the table leaves the size empty, which writes
// 0 for both.
void CDlgStatusItemIcon::OnRestore() {
    const EditStep step = Step(QStringLiteral("恢复状态栏按钮图片"));
    if (pictureSlot_ >= 0) {
        document_.restorePicture(pictureSlot_);
    }
    statePaths_ = {};
    QSize picture;
    if (pictureSlot_ >= 0 && pictureSlot_ < kSlotCount) {
        picture = DecodePicture(document_.pictures[std::size_t(pictureSlot_)].bytes()).size();
    }
    width_->SetValue(picture.width() / kIconStateCount);
    height_->SetValue(picture.height());
    update();
    Refresh();
    // The picture changed, whether its size did or not.
    if (IEditorHost* window = host()) {
        window->SetSkinChanged(true);
        window->RebuildSkins(true);
        window->RedrawPreview();
    }
}

void CDlgStatusItemIcon::OnHideClicked(bool checked) {
    const EditStep step =
        Step(checked ? QStringLiteral("隐藏状态栏按钮") : QStringLiteral("显示状态栏按钮"));
    EnableItemControls(checked);
    // A checked box means hidden, so the document is told the opposite.
    document_.setStatusItemShown(elementId_, !checked);
    if (IEditorHost* window = host()) {
        window->SetSkinChanged(true);
    }
    if (auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow())) {
        status->ReloadStatusPictures(true);
    }
}

// Takes the inside of the state's frame, leaving out its border, and maps it into the page's
// coordinates.
QRect CDlgStatusItemIcon::StateBox(int state) const {
    const QFrame* box = boxes_[std::size_t(state)];
    const QRect inside = box->contentsRect();
    return QRect(box->mapTo(this, inside.topLeft()), inside.size());
}

void CDlgStatusItemIcon::paintEvent(QPaintEvent*) {
    if (pictureSlot_ < 0 || pictureSlot_ >= kSlotCount) {
        return;
    }
    QPainter painter(this);
    const QRect first = StateBox(0);
    std::vector<QRect> boxes;
    for (int k = 0; k < kIconStateCount; ++k) {
        // Every box takes the first box's size, so the strip is cut into equal cells.
        boxes.emplace_back(StateBox(k).topLeft(), first.size());
    }
    IEditorHost* window = host();
    DrawStateStrip(painter, boxes, document_.pictures[std::size_t(pictureSlot_)].bytes(),
                   window != nullptr ? window->BackgroundColour() : QColor(Qt::white));
}

}  // namespace tandel
