/*
 * Edits the bound layout's toolbox record together with the byte that says whether that layout
 * shows it; both are looked up through the binding on each call. Refresh copies the record into
 * the fields with refreshing_ set, so the alignment and offset handlers write nothing back. It
 * then derives the check box and button states from the shown byte. Importing or restoring
 * replaces the picture in the binding's slot and writes its size to every layout's toolbox, while
 * alignment and offsets go only to the bound layout's record. The length and width fields are
 * disabled and only ever set by code.
 */
#include "DlgInputWindowBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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
namespace {

// The size a restored toolbox gets when its slot holds no picture.
constexpr int kRestoredSide = 10;

}  // namespace

CDlgInputWindowBox::CDlgInputWindowBox(SkinDocument& document, PlatformServices& services,
                                       QWidget* parent)
    : CElementPage(parent),
      document_(document),
      services_(services),
      picture_(new QWidget),
      import_(new QPushButton(QStringLiteral("导入"))),
      restore_(new QPushButton(QStringLiteral("恢复"))),
      alignment_(MakeAlignmentList(kTopRight)),
      x_(MakeNumberField(QStringLiteral("X偏移"), -500, 500)),
      y_(MakeNumberField(QStringLiteral("Y偏移"), -500, 500)),
      length_(MakeNumberField(QStringLiteral("长度"), -500, 500)),
      width_(MakeNumberField(QStringLiteral("宽度"), -500, 500)),
      show_(new QCheckBox(QStringLiteral("显示工具箱"))) {
    const QString pictureLabel = QStringLiteral("显示图片");
    // The box only reserves space; paintEvent draws the slot's picture into its rectangle.
    picture_->setFixedSize(100, 50);
    picture_->setAccessibleName(pictureLabel);
    restore_->setEnabled(false);
    length_->setEnabled(false);
    width_->setEnabled(false);

    auto* toolbox = new QGroupBox(QStringLiteral("工具箱"));
    auto* grid = new QGridLayout(toolbox);
    grid->addWidget(new QLabel(pictureLabel), 0, 0);
    grid->addWidget(picture_, 0, 1, 2, 1);
    grid->addWidget(import_, 0, 2);
    grid->addWidget(restore_, 1, 2);
    grid->addWidget(show_, 2, 0, 1, 3);

    auto* position = new QGroupBox(QStringLiteral("位置"));
    auto* form = new QFormLayout(position);
    form->addRow(QStringLiteral("对齐"), alignment_);
    form->addRow(QStringLiteral("X偏移"), x_);
    form->addRow(QStringLiteral("Y偏移"), y_);
    form->addRow(QStringLiteral("长度"), length_);
    form->addRow(QStringLiteral("宽度"), width_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbox);
    layout->addWidget(position);
    layout->addStretch();

    connect(import_, &QPushButton::clicked, this, &CDlgInputWindowBox::OnImport);
    AcceptPictureDrops(picture_, import_);
    connect(restore_, &QPushButton::clicked, this, &CDlgInputWindowBox::OnRestore);
    connect(show_, &QCheckBox::clicked, this, &CDlgInputWindowBox::onShowClicked);
    connect(alignment_, &QComboBox::currentIndexChanged, this,
            &CDlgInputWindowBox::onAlignmentChanged);
    connect(x_, &NumberField::ValueChanged, this,
            [this](std::int32_t x) { onOffsetChanged(&ImageElement::x, x); });
    connect(y_, &NumberField::ValueChanged, this,
            [this](std::int32_t y) { onOffsetChanged(&ImageElement::y, y); });
    MarkChangedOnInput(x_);
    MarkChangedOnInput(y_);
}

int CDlgInputWindowBox::Refresh() {
    const ImageElement* box = Bound() ? ToolboxRecord(document_, Binding()) : nullptr;
    const std::uint8_t* shown = Bound() ? ToolboxShownByte(document_, Binding()) : nullptr;
    // Either lookup failing leaves every control as it was and returns 0.
    if (box == nullptr || shown == nullptr) {
        return 0;
    }
    const ImageElement stored = *box;
    refreshing_ = true;
    x_->SetValue(stored.x);
    y_->SetValue(stored.y);
    length_->SetValue(stored.width);
    width_->SetValue(stored.height);
    alignment_->setCurrentIndex(
        stored.alignment >= kTopLeft && stored.alignment <= kBottomRight ? stored.alignment : -1);
    refreshing_ = false;
    // Outside the refreshing_ guard because setChecked does not emit clicked, so onShowClicked is
    // not re-entered.
    show_->setChecked(*shown != 0);
    import_->setEnabled(*shown != 0);
    // Restore is offered only while the toolbox is shown and the slot has a recorded picture path.
    restore_->setEnabled(*shown != 0 && !document_.picturePath(Binding().pictureSlot).empty());
    update();
    return 1;
}

void CDlgInputWindowBox::OnImport() {
    if (!Bound()) {
        return;
    }
    const QString path = PickPictureFile(services_, ownerWindow(), true);
    // An empty path means no file was chosen: no step is opened and nothing changes.
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("导入工具箱图片"));
    CxImage image;
    const bool decoded = image.loadFile(path.toStdU16String());
    // A file that fails to decode is still imported, and the toolbox size becomes 0 by 0.
    const int w = decoded ? image.width() : 0, h = decoded ? image.height() : 0;
    document_.importPicture(Binding().pictureSlot, path.toStdU16String());
    // The length field carries the picture width and the width field its height.
    length_->SetValue(w);
    width_->SetValue(h);
    writeSize(w, h);
    NotifyChangedAndUpdate();
    restore_->setEnabled(true);
    update();
}

void CDlgInputWindowBox::OnRestore() {
    if (!Bound()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("恢复工具箱图片"));
    const int slot = Binding().pictureSlot;
    document_.restorePicture(slot);
    // After an open the slot gets the file's picture back, and the toolbox its size.
    CxImage restored;
    const bool decoded =
        slot < kSlotCount && restored.decode(document_.pictures[std::size_t(slot)].bytes());
    // Example: a slot whose bytes decode to 24 by 16 gives a 24 by 16 toolbox; a failed decode, or
    // a slot at or past kSlotCount, gives 10 by 10.
    const int w = decoded ? restored.width() : kRestoredSide;
    const int h = decoded ? restored.height() : kRestoredSide;
    length_->SetValue(w);
    width_->SetValue(h);
    writeSize(w, h);
    update();
    NotifyChangedAndUpdate();
    restore_->setEnabled(false);
}

void CDlgInputWindowBox::writeSize(int width, int height) {
    // The width goes to every layout's toolbox and is announced, then the height likewise, so all
    // layouts share one size whichever layout is bound.
    for (ImageElement* box : ToolboxRecords(document_)) {
        box->width = std::uint16_t(width);
    }
    NotifyUpdate();
    for (ImageElement* box : ToolboxRecords(document_)) {
        box->height = std::uint16_t(height);
    }
    NotifyUpdate();
}

void CDlgInputWindowBox::onAlignmentChanged(int index) {
    ImageElement* box = Bound() ? ToolboxRecord(document_, Binding()) : nullptr;
    // Index -1, no selection, is not a valid alignment and writes nothing.
    if (refreshing_ || box == nullptr || index < 0) {
        return;
    }
    const EditStep step = Step(QStringLiteral("修改工具箱对齐"));
    box->alignment = index;
    NotifyUpdate();
    NotifyChangedAndUpdate();
}

void CDlgInputWindowBox::onOffsetChanged(std::int16_t ImageElement::*offset, std::int32_t value) {
    ImageElement* box = Bound() ? ToolboxRecord(document_, Binding()) : nullptr;
    if (refreshing_ || box == nullptr) {
        return;
    }
    // The member pointer lets one handler serve both x and y; the fields' -500..500 range fits the
    // 16-bit offset.
    box->*offset = std::int16_t(value);
    NotifyUpdate();
}

void CDlgInputWindowBox::onShowClicked(bool on) {
    std::uint8_t* shown = Bound() ? ToolboxShownByte(document_, Binding()) : nullptr;
    if (shown == nullptr) {
        return;
    }
    const EditStep step = Step(on ? QStringLiteral("显示工具箱") : QStringLiteral("隐藏工具箱"));
    *shown = on ? 1 : 0;
    NotifyChangedAndUpdate();
    // Refresh re-reads the byte so the import and restore buttons follow the new state.
    Refresh();
}

void CDlgInputWindowBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int slot = Binding().pictureSlot;
    // A slot outside 0..kSlotCount-1 draws an empty picture.
    const std::span<const std::uint8_t> bytes = slot >= 0 && slot < kSlotCount
                                                    ? document_.pictures[std::size_t(slot)].bytes()
                                                    : std::span<const std::uint8_t>{};
    // The picture box's origin is mapped into page coordinates because the painter draws on the
    // page, not on the box.
    DrawPictureBytes(painter, QRect(picture_->mapTo(this, QPoint(0, 0)), picture_->size()), bytes,
                     ThumbnailBackground(host()));
}

}  // namespace tandel
