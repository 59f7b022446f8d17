/*
 * Edits the background of one window of one layout, bound through CElementPage to a background
 * picture slot. Refresh reads the slot's stretch record into the fields, and in combined layouts
 * also the split line of the horizontal or vertical combo section. It sets refreshing_ while it
 * does so, and the field handlers skip while that flag is set; outside a refresh they write their
 * values into the document. Import and restore replace the slot's picture and then rewrite the
 * layout's text box margins: import fits them to the new picture, restore sets them to fixed
 * values. The well keeps its decoded picture for as long as the slot and revision stay the same.
 */
#include "DlgInPutWindowBg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "BackgroundWindows.h"
#include "Dpi.h"
#include "EditorHost.h"
#include "ElementPageControls.h"
#include "LayoutRecords.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "PlatformServices.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

// This top byte is added to the split line colour whenever it is stored, and Refresh strips it
// again with the 0xFFFFFF mask.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// a − b, or 0 when that would not be positive.
std::uint16_t remainder(int a, int b) {
    // A margin worked out below floors at 0 instead of wrapping in the 16-bit result:
    // remainder(63, 70) is 0, and remainder(63, 38) is 25.
    return std::uint16_t(a > b ? a - b : 0);
}

// Maps a Side to its field of the stretch record; any value past kTop, including an out-of-range
// one, lands on bottom.
std::uint16_t& stretchValue(StretchSpec& stretch, int side) {
    switch (side) {
        case CDlgInPutWindowBg::kLeft: return stretch.left;
        case CDlgInPutWindowBg::kRight: return stretch.right;
        case CDlgInPutWindowBg::kTop: return stretch.top;
        default: return stretch.bottom;
    }
}

// Kind 4 selects the vertical combined section, and every other kind falls to the horizontal one;
// comboIndex below picks the splitLineOn entry the same way.
ComboSection& comboOf(SkinDocument& document, int windowKind) {
    return windowKind == 4 ? document.comboV : document.comboH;
}

int comboIndex(int windowKind) {
    return windowKind == 4 ? kComboV : kComboH;
}

}  // namespace

CDlgInPutWindowBg::CDlgInPutWindowBg(SkinDocument& document, PlatformServices& services,
                                     QWidget* parent)
    : CElementPage(parent),
      document_(document),
      services_(services),
      picture_(new CMyStatic),
      import_(new QPushButton(QStringLiteral("导入"))),
      restore_(new QPushButton(QStringLiteral("恢复"))),
      fillMode_(new QComboBox),
      addCustom_(new QPushButton(QStringLiteral("添加自定义图片"))),
      splitGroup_(new QGroupBox(QStringLiteral("分割线"))),
      splitOn_(new QCheckBox(QStringLiteral("启用分割线"))),
      swatch_(new QPushButton) {
    // Adds a labelled number field to a form and hands it to MarkChangedOnInput, so every number
    // field of this page is registered the same way.
    auto addNumber = [this](QFormLayout* form, const QString& label, NumberField* field) {
        form->addRow(label, field);
        MarkChangedOnInput(field);
    };

    auto* background = new QGroupBox(QStringLiteral("默认背景设置"));
    QFrame* well = MakePictureWell(picture_, kBackgroundPictureBox.width(),
                                   kBackgroundPictureBox.height(), QStringLiteral("背景图片"));
    restore_->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(import_);
    buttons->addWidget(restore_);
    buttons->addStretch();
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(well, 0, Qt::AlignTop);
    pictureRow->addLayout(buttons);
    pictureRow->addStretch();

    fillMode_->addItems({QStringLiteral("拉伸"), QStringLiteral("平铺")});
    fillMode_->setAccessibleName(QStringLiteral("拉伸方式"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("拉伸方式"), fillMode_);
    const char16_t* const stretchLabels[4] = {u"拉伸区域左端", u"拉伸区域右端", u"拉伸区域上端",
                                              u"拉伸区域下端"};
    // side is captured by value, so each of the four fields reports its own index to
    // onStretchChanged; the loop order matches Side: left, right, top, bottom.
    for (int side = 0; side < 4; ++side) {
        const QString label = QString::fromUtf16(stretchLabels[side]);
        NumberField* field = MakeNumberField(label, 0, 500);
        stretch_[std::size_t(side)] = field;
        addNumber(form, label, field);
        connect(field, &NumberField::ValueChanged, this,
                [this, side](std::int32_t value) { onStretchChanged(side, value); });
    }
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->addLayout(pictureRow);
    backgroundLayout->addLayout(form);
    backgroundLayout->addWidget(addCustom_, 0, Qt::AlignLeft);

    auto* splitForm = new QFormLayout(splitGroup_);
    splitForm->addRow(splitOn_);
    const char16_t* const reserveLabels[2] = {u"左边预留", u"右边预留"};
    for (int side = 0; side < 2; ++side) {
        const QString label = QString::fromUtf16(reserveLabels[side]);
        NumberField* field = MakeNumberField(label, 0, 500);
        reserves_[std::size_t(side)] = field;
        addNumber(splitForm, label, field);
        connect(field, &NumberField::ValueChanged, this,
                [this, side](std::int32_t value) { onReserveChanged(side, value); });
    }
    swatch_->setFixedSize(60, 20);
    swatch_->setFlat(true);
    swatch_->setAccessibleName(QStringLiteral("分割线颜色"));
    splitForm->addRow(QStringLiteral("分割线颜色"), swatch_);
    // Until a combined layout is bound with its line on, the reserves and the swatch stay
    // disabled, and the swatch shows the off colour that colour_ starts with.
    enableSplitLine(false);
    paintSwatch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);
    layout->addWidget(splitGroup_);
    layout->addStretch();

    connect(import_, &QPushButton::clicked, this, &CDlgInPutWindowBg::OnImport);
    AcceptPictureDrops(picture_, import_);
    connect(restore_, &QPushButton::clicked, this, &CDlgInPutWindowBg::OnRestore);
    connect(addCustom_, &QPushButton::clicked, this, &CDlgInPutWindowBg::OnAddCustomPicture);
    connect(swatch_, &QPushButton::clicked, this, &CDlgInPutWindowBg::OnPickColour);
    connect(fillMode_, &QComboBox::currentIndexChanged, this,
            &CDlgInPutWindowBg::onFillModeChanged);
    connect(splitOn_, &QCheckBox::toggled, this, &CDlgInPutWindowBg::onSplitLineToggled);
}

void CDlgInPutWindowBg::Bind(std::int32_t controlId, std::int32_t pictureSlot,
                             std::int32_t windowKind, std::int32_t splitFlag,
                             const QString& caption) {
    CElementPage::Bind(controlId, pictureSlot, windowKind, splitFlag, caption);
    // The split line belongs only to combined layouts (split flag 0), so the group is hidden for
    // split ones.
    splitGroup_->setVisible(splitFlag == 0);
}

TextElement& CDlgInPutWindowBg::textBox(bool composition) {
    const ElementBinding& b = Binding();
    // Split layouts use records 12 for composition and 19 for candidates, combined ones 3 and 4;
    // the record is looked up with picture slot -1 and the bound window kind.
    const std::int32_t id = b.splitFlag != 0 ? (composition ? 12 : 19) : (composition ? 3 : 4);
    return *TextBoxRecord(document_, ElementBinding{id, -1, b.windowKind, b.splitFlag, {}});
}

int CDlgInPutWindowBg::backgroundIndex() const {
    const ElementBinding& b = Binding();
    const BackgroundWindow* window = Bound() ? BackgroundWindowOf(b.pictureSlot) : nullptr;
    // Only a background of the bound layout: its records are the ones the page writes.
    if (window == nullptr || window->windowKind != b.windowKind ||
        window->splitFlag != b.splitFlag) {
        return -1;
    }
    // With slots 9 to 14, slot 11 gives index 2; the callers in this file only test whether the
    // result is negative.
    return b.pictureSlot - kFirstBackgroundSlot;
}

int CDlgInPutWindowBg::Refresh() {
    // When the page is unbound, or the slot is not a background of the bound layout, the fields
    // keep what they show.
    const int index = backgroundIndex();
    if (index < 0) {
        return 0;
    }
    // The fields are filled from the record: their handlers must neither clamp one band against
    // another band's field of the previous binding nor reload the preview for every field.
    refreshing_ = true;
    showPicture();
    StretchSpec& stretch = *document_.backgroundStretch(Binding().pictureSlot);
    for (int side = 0; side < 4; ++side) {
        stretch_[std::size_t(side)]->SetValue(stretchValue(stretch, side));
    }
    // A mode other than 0 (stretch) or 1 (tile) selects no item, and onFillModeChanged ignores the
    // -1 index this produces.
    fillMode_->setCurrentIndex(stretch.mode == 0 || stretch.mode == 1 ? stretch.mode : -1);
    bool lineOn = false;
    if (combined()) {
        const ComboSection& combo = comboOf(document_, Binding().windowKind);
        reserves_[0]->SetValue(combo.splitLine.leftReserve);
        reserves_[1]->SetValue(combo.splitLine.rightReserve);
        // Only the low 24 bits are kept: this is the COLORREF that paintSwatch converts.
        colour_ = combo.splitLine.colour & 0xFFFFFF;
        lineOn = document_.splitLineOn[comboIndex(Binding().windowKind)] == 1;
    } else {
        reserves_[0]->SetValue(0);
        reserves_[1]->SetValue(0);
    }
    restore_->setEnabled(!document_.picturePath(Binding().pictureSlot).empty());
    splitOn_->setChecked(lineOn);
    enableSplitLine(lineOn);
    // While the line is off, the swatch shows the off colour whatever colour the record holds.
    if (!lineOn) {
        colour_ = kSplitLineOffColour;
    }
    paintSwatch();
    refreshing_ = false;
    return 1;
}

void CDlgInPutWindowBg::showPicture() {
    const int slot = Binding().pictureSlot;
    // Decoding a large picture takes longer than all else a refresh does: the well keeps what
    // it shows while the slot holds the same bytes.
    if (slot >= 0 && slot < kSlotCount &&
        (slot != shownSlot_ ||
         document_.pictures[std::size_t(slot)].revision() != shownRevision_)) {
        picture_->SetImageData(document_.pictures[std::size_t(slot)].bytes());
        shownSlot_ = slot;
        shownRevision_ = document_.pictures[std::size_t(slot)].revision();
    }
    // A picture that fails to decode leaves size_ at the last good size (36 by 63 before any), so
    // the stretch clamp always has an extent to use.
    if (!picture_->ImageSize().isEmpty()) {
        size_ = picture_->ImageSize();
    }
}

void CDlgInPutWindowBg::OnImport() {
    IEditorHost* window = host();
    const QString path =
        PickPictureFile(services_, window != nullptr ? window->Window() : this, true);
    // A cancelled dialog returns before any edit step is opened.
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("导入背景图片"));
    // The well shows the file at once. Setting shownSlot_ to -1 makes the next showPicture decode
    // the document's bytes even when the slot and revision match.
    picture_->SetImageFile(path);
    shownSlot_ = -1;
    if (!picture_->ImageSize().isEmpty()) {
        size_ = picture_->ImageSize();
    }
    const int index = backgroundIndex();
    // Unbound, or not a background of this layout: the well shows the file, but the document is
    // not touched.
    if (index < 0) {
        return;
    }
    document_.importPicture(Binding().pictureSlot, path.toStdU16String());
    // This runs after size_ has taken the new picture's size, which the margins are computed from.
    fitTextBoxes();
    NotifyChangedAndUpdate();
    Refresh();
}

void CDlgInPutWindowBg::fitTextBoxes() {
    const ElementBinding& b = Binding();
    TextElement& comp = textBox(true);
    TextElement& cand = textBox(false);
    const int W = size_.width(), H = size_.height();
    // Where a right margin is set below, it is half the picture's width, for example 18 for a
    // width of 36.
    const std::uint16_t half = std::uint16_t(W / 2);
    const int f1 = MeasureFontHeight(document_, 1);
    const int f3 = MeasureFontHeight(document_, 3);
    // Only slots 9 to 14 are fitted, and each case sets a bottom margin to the picture's height
    // less font heights, margins and constants, floored at 0. For slot 9 with H 63, f3 14, f1 12,
    // candidate top 5, composition top 4 and composition bottom 3, the candidate bottom margin
    // becomes 63 − 38 = 25.
    switch (b.pictureSlot) {
        case 9:
            comp.marginRight = half;
            cand.marginRight = half;
            cand.marginBottom =
                remainder(H, f3 + f1 + cand.marginTop + comp.marginTop + comp.marginBottom);
            break;
        case 10:
            comp.marginRight = half;
            cand.marginRight = half;
            cand.marginBottom = remainder(
                H, comp.marginTop + comp.marginBottom + 5 * f3 + f1 + cand.marginTop + 25);
            break;
        case 11:
        case 13:
            comp.marginRight = half;
            comp.marginBottom = remainder(H, f1 + comp.marginTop);
            break;
        case 12:
            cand.marginBottom = remainder(H, f3 + cand.marginTop);
            cand.marginRight = half;
            break;
        case 14:
            cand.marginBottom = remainder(H, 5 * f3 + cand.marginTop + 25);
            cand.marginRight = half;
            break;
        default: break;
    }
}

void CDlgInPutWindowBg::OnRestore() {
    const int index = backgroundIndex();
    if (index < 0) {
        return;
    }
    const EditStep step = Step(QStringLiteral("恢复背景图片"));
    // restorePicture runs before showPicture so that size_ and the well follow the restored bytes;
    // resetLayout then overwrites the margins with fixed values instead of fitting them.
    document_.restorePicture(Binding().pictureSlot);
    showPicture();
    resetLayout();
    NotifyChangedAndUpdate();
    Refresh();
}

void CDlgInPutWindowBg::resetLayout() {
    const ElementBinding& b = Binding();
    const bool vertical = b.windowKind == 4;
    TextElement& comp = textBox(true);
    TextElement& cand = textBox(false);
    // Fixed margins for each layout, with different values for vertical (kind 4) and horizontal
    // windows.
    if (combined()) {
        comp.marginRight = 70;
        cand.marginRight = vertical ? 50 : 35;
        cand.marginBottom = vertical ? 25 : 12;
    } else {
        comp.marginBottom = 10;
        comp.marginRight = 120;
        cand.marginBottom = vertical ? 25 : 12;
        cand.marginRight = vertical ? 70 : 30;
    }
    // The background restored gets its own bands back, the candidate window's as well as
    // the composition window's.
    StretchSpec& stretch = *document_.backgroundStretch(b.pictureSlot);
    stretch = {0, 4, 7, 4, 4};
}

void CDlgInPutWindowBg::onStretchChanged(int side, std::int32_t value) {
    if (refreshing_ || backgroundIndex() < 0) {
        return;
    }
    // Each band stays inside the picture with the band across from it; a band across that is
    // wider than the picture already leaves it as it is.
    const int opposite = side ^ 1;
    // side ^ 1 pairs left with right and top with bottom. Take width 36 and a right band of 20,
    // then type 30 for left: 30 > 16, so the field is set to 16 and nothing is stored on this
    // call. With a right band of 50, which exceeds 36, the 30 is stored as typed.
    const std::int64_t across = stretch_[std::size_t(opposite)]->Value();
    const std::int64_t extent = side < kTop ? size_.width() : size_.height();
    if (across <= extent && value > extent - across) {
        stretch_[std::size_t(side)]->SetValue(std::int32_t(extent - across));
        return;
    }
    StretchSpec& stretch = *document_.backgroundStretch(Binding().pictureSlot);
    // A negative value is stored as 0, and the field's range of 0 to 500 fits the 16-bit record.
    stretchValue(stretch, side) = std::uint16_t(std::max(value, 0));
    NotifyUpdate();
}

void CDlgInPutWindowBg::onReserveChanged(int side, std::int32_t value) {
    // Split layouts have no reserves; the field range of 0 to 500 fits the 16-bit record.
    if (refreshing_ || backgroundIndex() < 0 || !combined()) {
        return;
    }
    SplitLineElement& line = comboOf(document_, Binding().windowKind).splitLine;
    (side == 0 ? line.leftReserve : line.rightReserve) = std::uint16_t(value);
    NotifyUpdate();
}

void CDlgInPutWindowBg::onFillModeChanged(int index) {
    if (refreshing_ || backgroundIndex() < 0 || index < 0) {
        return;
    }
    const EditStep step = Step(QStringLiteral("修改拉伸方式"));
    NotifySpun();
    document_.backgroundStretch(Binding().pictureSlot)->mode = index;
    NotifyUpdate();
}

void CDlgInPutWindowBg::onSplitLineToggled(bool on) {
    if (refreshing_) {
        return;
    }
    // The fields follow the box even when nothing is written, as for a split or unbound page.
    enableSplitLine(on);
    if (backgroundIndex() < 0 || !combined()) {
        return;
    }
    const EditStep step = Step(on ? QStringLiteral("启用分割线") : QStringLiteral("关闭分割线"));
    document_.splitLineOn[comboIndex(Binding().windowKind)] = on ? 1 : 0;
    if (!on) {
        // Turning the line off also resets its stored colour to the off colour, with the top byte
        // set, so a later Refresh shows the same swatch.
        comboOf(document_, Binding().windowKind).splitLine.colour = kSplitLineOffColour | kOpaque;
    }
    NotifyChangedAndUpdate();
}

void CDlgInPutWindowBg::enableSplitLine(bool on) {
    for (NumberField* field : reserves_) {
        field->setEnabled(on);
    }
    swatch_->setEnabled(on);
}

void CDlgInPutWindowBg::OnPickColour() {
    IEditorHost* window = host();
    const QColor picked = services_.PickColour(window != nullptr ? window->Window() : this);
    if (!picked.isValid()) {
        return;
    }
    colour_ = ColorRefFromColour(picked);
    // The swatch shows the pick even when no combined layout is bound and nothing is stored.
    paintSwatch();
    if (backgroundIndex() >= 0 && combined()) {
        const EditStep step = Step(QStringLiteral("修改分割线颜色"));
        comboOf(document_, Binding().windowKind).splitLine.colour = colour_ | kOpaque;
        // A colour picked is a change of the skin: the preview shows it at once.
        NotifyChangedAndUpdate();
    }
}

void CDlgInPutWindowBg::paintSwatch() {
    // colour_ is a COLORREF, and ColourFromColorRef turns it into the colour name the style sheet
    // needs.
    swatch_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                               .arg(ColourFromColorRef(colour_).name()));
}

void CDlgInPutWindowBg::OnAddCustomPicture() {
    // Custom pictures are added by the owner window, which is passed -1 as the slot; if the owner
    // is not an ICustomPictureOwner, the button does nothing.
    if (auto* owner = dynamic_cast<ICustomPictureOwner*>(ownerWindow())) {
        owner->AddCustomPicture(-1);
    }
}

}  // namespace tandel
