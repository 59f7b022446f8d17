/*
 * Edits one custom picture of the status bar, chosen by SetElement: the element id picks one of
 * the document's custom picture elements, and the slot holds its picture. The X and Y fields write
 * the element's position. An import stores the picture in the slot and its size in the element.
 * Position and import changes ask the owning status page to reload its pictures. Clear empties the
 * slot and asks the owner to remove the picture's node, and paintEvent draws the slot's picture
 * into the framed box.
 */
#include "DlgStatusSelfImage.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dpi.h"
#include "EditorHost.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "SkinDocument.h"
#include "StatusPictureOwner.h"

namespace tandel {

CDlgStatusSelfImage::CDlgStatusSelfImage(SkinDocument& document, PlatformServices& services,
                                         QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      box_(new QFrame),
      import_(new QPushButton(QStringLiteral("导入"))),
      clear_(new QPushButton(QStringLiteral("清除"))),
      x_(new NumberField(-500, 500)),
      y_(new NumberField(-500, 500)),
      caption_(new QLabel) {
    auto* group = new QGroupBox(QStringLiteral("自定义图片"));
    auto* groupLayout = new QVBoxLayout(group);
    // The page paints the picture into the box; the frame only marks its place.
    box_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box_->setFixedSize(CDPIEditor::Instance().ScaleValue(160),
                       CDPIEditor::Instance().ScaleValue(60));
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(box_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(import_);
    buttons->addWidget(clear_);
    buttons->addStretch();
    pictureRow->addLayout(buttons);
    pictureRow->addStretch();
    groupLayout->addLayout(pictureRow);
    auto* form = new QFormLayout;
    const std::pair<NumberField*, const char16_t*> fields[] = {{x_, u"X轴"}, {y_, u"Y轴"}};
    for (const auto& [field, label] : fields) {
        field->Edit()->setAccessibleName(QString::fromUtf16(label));
        form->addRow(QString::fromUtf16(label), field);
    }
    groupLayout->addLayout(form);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    caption_->hide();
    layout->addWidget(caption_);
    layout->addStretch();

    connect(import_, &QPushButton::clicked, this, &CDlgStatusSelfImage::OnImport);
    AcceptPictureDrops(box_, import_);
    connect(clear_, &QPushButton::clicked, this, &CDlgStatusSelfImage::OnClear);
    // Axis 0 is the X field and axis 1 the Y field, matching SetPosition.
    for (int axis = 0; axis < 2; ++axis) {
        NumberField* field = axis == 0 ? x_ : y_;
        MarkChangedOnInput(field);
        connect(field, &NumberField::ValueChanged, this,
                [this, axis](std::int32_t value) { onFieldChanged(axis, value); });
    }
}

// Only stores the binding; the fields keep their old values until Refresh.
void CDlgStatusSelfImage::SetElement(std::int32_t elementId, std::int32_t pictureSlot,
                                     const QString& caption) {
    elementId_ = elementId;
    pictureSlot_ = pictureSlot;
    caption_->setText(caption);
}

// Maps the id to an index counted from kFirstStatusCustomId, so kFirstStatusCustomId + 2 gives
// customPictures[2]. An id below the first, or at kCustomPictureCount or past it, gives null.
ImageElement* CDlgStatusSelfImage::element() {
    const int k = elementId_ - kFirstStatusCustomId;
    return k >= 0 && k < kCustomPictureCount ? &document_.status.customPictures[k] : nullptr;
}

int CDlgStatusSelfImage::Refresh() {
    if (elementId_ < 0) {
        return 0;
    }
    const ImageElement* custom = element();
    refreshing_ = true;
    // With no element, both fields show 0.
    x_->SetValue(custom != nullptr ? custom->x : 0);
    y_->SetValue(custom != nullptr ? custom->y : 0);
    refreshing_ = false;
    return 1;
}

void CDlgStatusSelfImage::SetPosition(std::int32_t value, int axis) {
    (axis == 0 ? x_ : y_)->SetValue(value);
}

void CDlgStatusSelfImage::onFieldChanged(int axis, std::int32_t value) {
    if (refreshing_) {
        return;
    }
    ImageElement* custom = element();
    // The position is written only with a slot bound and an element found, but the owner reloads
    // either way.
    if (pictureSlot_ != -1 && custom != nullptr) {
        (axis == 0 ? custom->x : custom->y) = std::int16_t(value);
    }
    if (auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow())) {
        status->ReloadStatusPictures(true);
    }
}

void CDlgStatusSelfImage::OnImport() {
    ImageElement* custom = element();
    // An unbound page returns before the file dialog opens.
    if (pictureSlot_ < 0 || custom == nullptr) {
        return;
    }
    IEditorHost* window = host();
    const QString path =
        PickPictureFile(services_, window != nullptr ? window->Window() : nullptr, true);
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("导入自定义图片"));
    // The picture is drawn to a scratch image the size of the box's inside. DrawPictureFile's
    // returned size becomes the element's size.
    QImage thumbnail(box_->contentsRect().size(), QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    const QSize picture = DrawPictureFile(painter, thumbnail.rect(), path, Qt::white);
    painter.end();
    document_.importPicture(pictureSlot_, path.toStdU16String());
    // The width and height are narrowed to 16 bits.
    custom->width = std::uint16_t(picture.width());
    custom->height = std::uint16_t(picture.height());
    update();
    if (window != nullptr) {
        window->SetSkinChanged(true);
    }
    if (auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow())) {
        status->ReloadStatusPictures(true);
    }
}

void CDlgStatusSelfImage::OnClear() {
    // Without an owner window, nothing is cleared and no edit step is started.
    auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow());
    if (status == nullptr) {
        return;
    }
    const EditStep step = Step(QStringLiteral("清除自定义图片"));
    if (pictureSlot_ >= 0 && pictureSlot_ < kSlotCount) {
        // The element keeps its place and size for a picture imported later.
        document_.pictureIncluded[pictureSlot_] = 0;
        document_.pictures[std::size_t(pictureSlot_)].clear(false);
    }
    // The owner is given the slot after its picture is emptied.
    status->RemoveCustomPicture(pictureSlot_);
}

// The inside of the frame, leaving out its border, mapped into the page's coordinates.
QRect CDlgStatusSelfImage::PictureBox() const {
    const QRect inside = box_->contentsRect();
    return QRect(box_->mapTo(this, inside.topLeft()), inside.size());
}

void CDlgStatusSelfImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    IEditorHost* window = host();
    const QColor background = window != nullptr ? window->BackgroundColour() : QColor(Qt::white);
    // An unbound page only fills the box with the background colour.
    if (pictureSlot_ < 0 || pictureSlot_ >= kSlotCount) {
        painter.fillRect(PictureBox(), background);
        return;
    }
    DrawPictureBytes(painter, PictureBox(), document_.pictures[std::size_t(pictureSlot_)].bytes(),
                     background);
}

}  // namespace tandel
