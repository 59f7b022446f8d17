/*
 * Edits one custom picture: the ImageElement found by the bound picture slot, with its alignment,
 * its X and Y offsets and the picture itself. Refresh copies the record into the fields while
 * refreshing_ is set, so their handlers skip; after that, each field writes its value straight
 * into the record. Add imports a file into the slot and stores its decoded size. Clear drops the
 * slot from the skin and asks the owner window to remove the tree node. paintEvent draws the
 * slot's bytes over the placeholder widget.
 */
#include "DlgInputSelfImage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "CxImage.h"
#include "ElementPageControls.h"
#include "LayoutRecords.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "SkinDocument.h"

namespace tandel {
CDlgInputSelfImage::CDlgInputSelfImage(SkinDocument& document, PlatformServices& services,
                                       QWidget* parent)
    : CElementPage(parent),
      document_(document),
      services_(services),
      picture_(new QWidget),
      add_(new QPushButton(QStringLiteral("添加"))),
      clear_(new QPushButton(QStringLiteral("清除"))),
      alignment_(MakeAlignmentList(kBottomRight)),
      x_(MakeNumberField(QStringLiteral("X轴"), -500, 500)),
      y_(MakeNumberField(QStringLiteral("Y轴"), -500, 500)) {
    const QString groupLabel = QStringLiteral("自定义图片");
    // A plain widget that only reserves the 160 by 80 area that paintEvent draws into.
    picture_->setFixedSize(160, 80);
    picture_->setAccessibleName(groupLabel);

    auto* group = new QGroupBox(groupLabel);
    auto* grid = new QGridLayout(group);
    grid->addWidget(picture_, 0, 0, 2, 1);
    grid->addWidget(add_, 0, 1);
    grid->addWidget(clear_, 1, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("对齐"), alignment_);
    form->addRow(QStringLiteral("X轴"), x_);
    form->addRow(QStringLiteral("Y轴"), y_);
    grid->addLayout(form, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    connect(add_, &QPushButton::clicked, this, &CDlgInputSelfImage::OnAdd);
    AcceptPictureDrops(picture_, add_);
    connect(clear_, &QPushButton::clicked, this, &CDlgInputSelfImage::OnClear);
    connect(alignment_, &QComboBox::currentIndexChanged, this,
            &CDlgInputSelfImage::onAlignmentChanged);
    // A pointer to the x or y member lets one handler serve both fields.
    connect(x_, &NumberField::ValueChanged, this,
            [this](std::int32_t x) { onOffsetChanged(&ImageElement::x, x); });
    connect(y_, &NumberField::ValueChanged, this,
            [this](std::int32_t y) { onOffsetChanged(&ImageElement::y, y); });
    MarkChangedOnInput(x_);
    MarkChangedOnInput(y_);
}

ImageElement* CDlgInputSelfImage::record() const {
    // Null while unbound; every handler in this file returns early on null.
    return Bound() ? CustomPictureRecord(document_, Binding().pictureSlot) : nullptr;
}

int CDlgInputSelfImage::Refresh() {
    const ImageElement* picture = record();
    if (picture == nullptr) {
        return 0;
    }
    const ImageElement stored = *picture;
    refreshing_ = true;
    x_->SetValue(stored.x);
    y_->SetValue(stored.y);
    // An alignment outside kTopLeft..kBottomRight selects no item, which onAlignmentChanged
    // ignores.
    alignment_->setCurrentIndex(
        stored.alignment >= kTopLeft && stored.alignment <= kBottomRight ? stored.alignment : -1);
    refreshing_ = false;
    // Repaints the thumbnail, which paintEvent reads from the slot.
    update();
    return 1;
}

void CDlgInputSelfImage::OnAdd() {
    ImageElement* picture = record();
    if (picture == nullptr) {
        return;
    }
    const QString path = PickPictureFile(services_, ownerWindow(), true);
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("添加自定义图片"));
    addedPath_ = path;
    CxImage image;
    // The width and height come from this decode, which is separate from the import; a file that
    // fails to decode gets a size of 0 by 0.
    const bool decoded = image.loadFile(path.toStdU16String());
    document_.importPicture(Binding().pictureSlot, path.toStdU16String());
    NotifySpun();  // the skin changed; the preview follows with the size
    picture->width = std::uint16_t(decoded ? image.width() : 0);
    picture->height = std::uint16_t(decoded ? image.height() : 0);
    update();
    NotifyUpdate();
}

void CDlgInputSelfImage::OnClear() {
    if (ownerWindow() == nullptr || record() == nullptr) {
        return;
    }
    const EditStep step = Step(QStringLiteral("清除自定义图片"));
    const int slot = Binding().pictureSlot;
    // Left out of the skin from now on; the record keeps its placement for a later add.
    document_.pictureIncluded[slot] = 0;
    document_.pictures[std::size_t(slot)].clear(false);
    // An owner that keeps custom picture nodes takes this slot's node out of its tree.
    if (auto* nodes = dynamic_cast<ICustomPictureOwner*>(ownerWindow())) {
        nodes->RemoveCustomPicture(slot);
    }
    update();
    NotifyChangedAndUpdate();
}

void CDlgInputSelfImage::onAlignmentChanged(int index) {
    ImageElement* picture = record();
    if (refreshing_ || picture == nullptr || index < 0) {
        return;
    }
    const EditStep step = Step(QStringLiteral("修改自定义图片对齐"));
    NotifySpun();  // the skin changed; the preview follows below
    picture->alignment = index;
    NotifyUpdate();
}

void CDlgInputSelfImage::onOffsetChanged(std::int16_t ImageElement::*offset, std::int32_t value) {
    ImageElement* picture = record();
    if (refreshing_ || picture == nullptr) {
        return;
    }
    // The fields stay within -500..500, so the 16-bit cast keeps the value.
    picture->*offset = std::int16_t(value);
    NotifyUpdate();
}

void CDlgInputSelfImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int slot = Binding().pictureSlot;
    // picture_'s origin is mapped into this page's coordinates because the painter draws on the
    // page; a slot outside 0..kSlotCount-1 draws an empty span.
    DrawPictureBytes(painter, QRect(picture_->mapTo(this, QPoint(0, 0)), picture_->size()),
                     slot >= 0 && slot < kSlotCount ? document_.pictures[std::size_t(slot)].bytes()
                                                    : std::span<const std::uint8_t>{},
                     ThumbnailBackground(host()));
}

}  // namespace tandel
