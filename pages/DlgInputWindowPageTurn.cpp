/*
 * Edits one page-turn button: its alignment and offset in the bound layout's button record, and a
 * picture strip of four state cells in the binding's picture slot. statePaths_ remembers the file
 * chosen for each state since the last Bind or restore. Each import combines those files into a
 * strip, imports it into the slot and writes the chosen file's size to this side's button in every
 * layout. Refresh copies the bound record into the fields with refreshing_ set, so the alignment
 * and offset handlers write nothing back. paintEvent draws the strip's cells into the four state
 * boxes and, for two slots, sets whether restore is offered.
 */
#include "DlgInputWindowPageTurn.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "BuiltInPictures.h"
#include "CxImage.h"
#include "ElementPageControls.h"
#include "LayoutRecords.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

// One cell per state, in the order of the State enum.
constexpr int kButtonStateCount = 4;
// The state size a restored button gets when its slot holds no strip.
constexpr int kRestoredWidth = 6, kRestoredHeight = 10;

// Whether the slot shows the built-in strip of its page-turn button, byte for byte.
bool showsBuiltInStrip(const SkinDocument& document, int slot) {
    // std::ranges::equal compares lengths too, so a slot holding more or fewer bytes than the
    // built-in picture never counts as built-in.
    const std::span<const std::uint8_t> shown = document.pictures[std::size_t(slot)].bytes();
    const std::span<const std::uint8_t> builtIn = builtInPicture(slot);
    return std::ranges::equal(shown, builtIn);
}

}  // namespace

CDlgInputWindowPageTurn::CDlgInputWindowPageTurn(SkinDocument& document, PlatformServices& services,
                                                 QWidget* parent)
    : CElementPage(parent),
      document_(document),
      services_(services),
      alignment_(MakeAlignmentList(kTopLeft)),
      x_(MakeNumberField(QStringLiteral("X偏移"), -500, 500)),
      y_(MakeNumberField(QStringLiteral("Y偏移"), -500, 500)),
      length_(MakeNumberField(QStringLiteral("长度"), -500, 500)),
      width_(MakeNumberField(QStringLiteral("宽度"), -500, 500)),
      states_(new QGroupBox(QStringLiteral("左翻页面"))),
      restore_(new QPushButton(QStringLiteral("恢复"))),
      statePaths_(kButtonStateCount) {
    length_->setEnabled(false);
    width_->setEnabled(false);
    restore_->setEnabled(false);

    auto* position = new QGroupBox(QStringLiteral("位置"));
    auto* form = new QFormLayout(position);
    form->addRow(QStringLiteral("对齐"), alignment_);
    form->addRow(QStringLiteral("X偏移"), x_);
    form->addRow(QStringLiteral("Y偏移"), y_);
    form->addRow(QStringLiteral("长度"), length_);
    form->addRow(QStringLiteral("宽度"), width_);

    auto* grid = new QGridLayout(states_);
    grid->setVerticalSpacing(4);
    const char16_t* const labels[kButtonStateCount] = {u"标准状态", u"鼠标悬停", u"鼠标按下",
                                                       u"不可点击"};
    for (int k = 0; k < kButtonStateCount; ++k) {
        const QString label = QString::fromUtf16(labels[k]);
        auto* box = new QWidget;
        box->setFixedSize(60, 28);
        box->setAccessibleName(label);
        auto* import = new QPushButton(QStringLiteral("导入"));
        import->setAccessibleDescription(label);
        boxes_[std::size_t(k)] = box;
        imports_[std::size_t(k)] = import;
        AcceptPictureDrops(box, import);
        grid->addWidget(new QLabel(label), k, 0);
        grid->addWidget(box, k, 1);
        grid->addWidget(import, k, 2);
        // Each import button captures its own state index.
        connect(import, &QPushButton::clicked, this, [this, k] { OnImport(k); });
    }
    grid->addWidget(restore_, kButtonStateCount, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(position);
    layout->addWidget(states_);
    layout->addStretch();

    connect(restore_, &QPushButton::clicked, this, &CDlgInputWindowPageTurn::OnRestore);
    connect(alignment_, &QComboBox::currentIndexChanged, this,
            &CDlgInputWindowPageTurn::onAlignmentChanged);
    connect(x_, &NumberField::ValueChanged, this,
            [this](std::int32_t x) { onOffsetChanged(&ButtonElement::x, x); });
    connect(y_, &NumberField::ValueChanged, this,
            [this](std::int32_t y) { onOffsetChanged(&ButtonElement::y, y); });
    MarkChangedOnInput(x_);
    MarkChangedOnInput(y_);
}

void CDlgInputWindowPageTurn::Bind(std::int32_t controlId, std::int32_t pictureSlot,
                                   std::int32_t windowKind, std::int32_t splitFlag,
                                   const QString& caption) {
    CElementPage::Bind(controlId, pictureSlot, windowKind, splitFlag, caption);
    // Four empty paths again, so files chosen for the previous binding never end up in this
    // button's strip.
    statePaths_ = QStringList(kButtonStateCount);
    states_->setTitle(caption);
    setWindowTitle(caption);
}

int CDlgInputWindowPageTurn::Refresh() {
    const ButtonElement* button = Bound() ? PageButtonRecord(document_, Binding()) : nullptr;
    if (button == nullptr) {
        return 0;
    }
    const ButtonElement stored = *button;
    refreshing_ = true;
    x_->SetValue(stored.x);
    y_->SetValue(stored.y);
    length_->SetValue(stored.width);
    width_->SetValue(stored.height);
    alignment_->setCurrentIndex(
        stored.alignment >= kTopLeft && stored.alignment <= kBottomRight ? stored.alignment : -1);
    refreshing_ = false;
    update();
    return 1;
}

void CDlgInputWindowPageTurn::OnImport(int state) {
    // A state outside 0..3 or an unbound page does nothing.
    if (!Bound() || state < 0 || state >= kButtonStateCount) {
        return;
    }
    const QString path = PickPictureFile(services_, ownerWindow(), true);
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("导入翻页按钮图片"));
    statePaths_[state] = path;
    CxImage image;
    const bool decoded = image.loadFile(path.toStdU16String());
    // The size comes from the chosen file alone, one state's picture; a file that fails to decode
    // gives 0 by 0.
    const int w = decoded ? image.width() : 0, h = decoded ? image.height() : 0;
    // States still without a file take this one. Example: a first import for kHover, with all four
    // empty, puts the same file in all four cells; a later import for kPressed then replaces only
    // that cell.
    for (QString& statePath : statePaths_) {
        if (statePath.isEmpty()) {
            statePath = path;
        }
    }
    const int slot = Binding().pictureSlot;
    const QString strip = CombineStatePictures(slot, statePaths_);
    // An empty strip path leaves the slot as it was, though the size below is still written; the
    // combined file is deleted once imported.
    if (!strip.isEmpty()) {
        document_.importPicture(slot, strip.toStdU16String());
        QFile::remove(strip);
    }
    setSize(w, h);
    update();
    NotifyChangedAndUpdate();
}

void CDlgInputWindowPageTurn::OnRestore() {
    if (!Bound()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("恢复翻页按钮图片"));
    const int slot = Binding().pictureSlot;
    document_.restorePicture(slot);
    // Forgets the chosen files, so the next import starts again from four empty states.
    statePaths_ = QStringList(kButtonStateCount);
    // The restored strip's state size: the built-in one's, or after an open the file's.
    CxImage restored;
    // Requiring at least four columns keeps the state width above zero. Example: a 48 by 16 strip
    // gives states of 12 by 16; a failed decode, a slot at or past kSlotCount or a narrower
    // picture gives 6 by 10.
    const bool decoded = slot < kSlotCount &&
                         restored.decode(document_.pictures[std::size_t(slot)].bytes()) &&
                         restored.width() >= kButtonStateCount;
    setSize(decoded ? restored.width() / kButtonStateCount : kRestoredWidth,
            decoded ? restored.height() : kRestoredHeight);
    NotifyChangedAndUpdate();
    update();
}

void CDlgInputWindowPageTurn::onAlignmentChanged(int index) {
    ButtonElement* button = Bound() ? PageButtonRecord(document_, Binding()) : nullptr;
    if (refreshing_ || button == nullptr || index < 0) {
        return;
    }
    const EditStep step = Step(QStringLiteral("修改翻页按钮对齐"));
    button->alignment = index;
    NotifyUpdate();
    NotifyChangedAndUpdate();
}

void CDlgInputWindowPageTurn::onOffsetChanged(std::int16_t ButtonElement::*offset,
                                              std::int32_t value) {
    ButtonElement* button = Bound() ? PageButtonRecord(document_, Binding()) : nullptr;
    if (refreshing_ || button == nullptr) {
        return;
    }
    button->*offset = std::int16_t(value);
    NotifyUpdate();
}

void CDlgInputWindowPageTurn::setSize(int width, int height) {
    // Written whatever the fields show: the layouts need not agree before.
    for (ButtonElement* button :
         PageButtonRecords(document_, IsNextPageButton(Binding().controlId))) {
        button->width = std::uint16_t(width);
        button->height = std::uint16_t(height);
    }
    // The length and width fields are disabled and unconnected, so setting them only shows the
    // size.
    length_->SetValue(width);
    width_->SetValue(height);
}

void CDlgInputWindowPageTurn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    std::vector<QRect> boxes;
    for (QWidget* box : boxes_) {
        // Each state box's rectangle in page coordinates, in state order, for DrawStateStrip to
        // fill.
        boxes.emplace_back(box->mapTo(this, QPoint(0, 0)), box->size());
    }
    const int slot = Binding().pictureSlot;
    const bool pictureSlot = slot >= 0 && slot < kSlotCount;
    DrawStateStrip(painter, boxes,
                   pictureSlot ? document_.pictures[std::size_t(slot)].bytes()
                               : std::span<const std::uint8_t>{},
                   ThumbnailBackground(host()));
    // Nothing to restore while the button shows its built-in strip.
    if (slot == 16 || slot == 17) {
        // This runs on every repaint, so the update() calls after import and restore are what
        // bring the button's state up to date.
        restore_->setEnabled(!showsBuiltInStrip(document_, slot));
    }
}

}  // namespace tandel
