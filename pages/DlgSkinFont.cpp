/*
 * Edits the skin's font size, its Chinese and Latin faces and four text colours, for all four
 * layout sections at once. Refresh reads the size and faces from the first two font table entries
 * and the colours from comboH, keeping the colours without their alpha byte in colours_. Apply
 * writes everything back to six font table entries and to comboH, comboV, splitH and splitV. List
 * changes and colour picks each open an edit step and then call Apply, while refreshing_ keeps
 * Refresh's own selections from doing so. The restore button compares colours_ with the new-skin
 * colours or, for an opened file, the file's colour table.
 */
#include "DlgSkinFont.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "DialogGetColor.h"
#include "EyedropperPictures.h"
#include "FontFamilies.h"
#include "PageFramework.h"
#include "PlatformServices.h"
#include "SkinDocument.h"
#include "TextCodec.h"

namespace tandel {
namespace {

const QString kDefaultSize = QStringLiteral("默认大小");
const QString kDefaultFace = QStringLiteral("默认字体");
// New-skin colours, copied index for index into colours_, whose entries follow the labels: pinyin,
// focused, other candidates, cursor.
constexpr std::uint32_t kNewSkinColours[4] = {0xC76B1A, 0x1434DE, 0xE47A1C, 0xE8863E};
constexpr int kPickerIconSide = 20;

// Selects the first entry that begins with text (case ignored); none: the selection stays.
void selectByPrefix(QComboBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        // Matching by prefix lets a stored size of 1 select "12"; a size of 14 matches nothing and
        // leaves the previous selection.
        if (list->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

// Families as the system enumerates them, without vertical-writing faces, bounded to what a
// face field holds.
void fillFaces(QComboBox* list, const std::vector<std::u16string>& families) {
    list->addItem(kDefaultFace);
    for (const std::u16string& family : families) {
        // Empty names and faces beginning with '@', the vertical-writing variants, are skipped.
        if (family.empty() || family.front() == u'@') {
            continue;
        }
        // Names are cut to 31 UTF-16 units, so a 40-unit name lists its first 31.
        list->addItem(QString::fromStdU16String(family.substr(0, 31)));
    }
}

}  // namespace

CDlgSkinFont::CDlgSkinFont(SkinDocument& document, PlatformServices& services, QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      size_(new QComboBox),
      chinese_(new QComboBox),
      english_(new QComboBox),
      restore_(new QPushButton(QStringLiteral("恢复"))) {
    size_->addItems(
        {kDefaultSize, QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("20")});
    fillFaces(chinese_, chineseFontFamilies());
    fillFaces(english_, latinFontFamilies());
    auto* fonts = new QGroupBox(QStringLiteral("字体设置"));
    auto* fontForm = new QFormLayout(fonts);
    fontForm->addRow(QStringLiteral("字体大小"), size_);
    fontForm->addRow(QStringLiteral("中文字体"), chinese_);
    fontForm->addRow(QStringLiteral("英文字体"), english_);

    auto* colours = new QGroupBox(QStringLiteral("颜色设置"));
    auto* grid = new QGridLayout(colours);
    QIcon eyedropper;
    // One eyedropper icon with pixmaps for pixel ratios 1 and 2.
    for (qreal pixelRatio : {1.0, 2.0}) {
        eyedropper.addPixmap(EyedropperPicture(kPickerIconSide, pixelRatio));
    }
    const char16_t* const labels[4] = {u"拼音串颜色", u"焦点候选词", u"非焦点候选词", u"光标颜色"};
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new QPushButton;
        swatch->setFixedSize(60, 20);
        swatch->setFlat(true);
        auto* picker = new QToolButton;
        picker->setText(QStringLiteral("取色"));
        picker->setIcon(eyedropper);
        picker->setIconSize(QSize(kPickerIconSide, kPickerIconSide));
        picker->setAutoRaise(true);
        picker->setCursor(Qt::PointingHandCursor);
        swatches_[std::size_t(i)] = swatch;
        pickers_[std::size_t(i)] = picker;
        grid->addWidget(new QLabel(QString::fromUtf16(labels[i])), i, 0);
        grid->addWidget(swatch, i, 1);
        grid->addWidget(picker, i, 2);
        connect(swatch, &QPushButton::clicked, this, [this, i] { OnPickFromDialog(i); });
        connect(picker, &QToolButton::clicked, this, [this, i] { OnPickFromScreen(i); });
    }
    restore_->setEnabled(false);
    grid->addWidget(restore_, 4, 1);
    connect(restore_, &QPushButton::clicked, this, &CDlgSkinFont::OnRestore);
    // The screen picker is a replaceable function: it runs CDialogGetColor modally from the
    // current colour and returns what it ends with; OnPickFromScreen does nothing while it is
    // empty.
    screenPicker_ = [this](const QColor& current) {
        CDialogGetColor picker(services_, current, ownerWindow(), this);
        picker.exec();
        return picker.Colour();
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts);
    layout->addWidget(colours);
    layout->addStretch();
    const std::pair<QComboBox*, QString> lists[] = {{size_, QStringLiteral("修改字体大小")},
                                                    {chinese_, QStringLiteral("修改中文字体")},
                                                    {english_, QStringLiteral("修改英文字体")}};
    for (const auto& [list, step] : lists) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, step] {
            // Refresh selects entries with refreshing_ set, so loading the page never opens a step
            // or rewrites the document.
            if (!refreshing_) {
                const EditStep edit = Step(step);
                Apply();
            }
        });
    }
    paintSwatches();
}

void CDlgSkinFont::paintSwatches() {
    for (int i = 0; i < 4; ++i) {
        swatches_[std::size_t(i)]->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid gray;")
                .arg(ColourFromColorRef(colours_[std::size_t(i)]).name()));
    }
}

int CDlgSkinFont::Refresh() {
    const ComboSection& h = document_.comboH;
    // The top byte is masked off; Apply sets it back to 0xFF.
    colours_ = {h.compText.colour & 0xFFFFFF, h.header.focusColour & 0xFFFFFF,
                h.candText.colour & 0xFFFFFF, h.header.cursorColour & 0xFFFFFF};
    paintSwatches();
    refreshing_ = true;
    const std::int32_t size = document_.fontSettings[0].size;
    // A size of 16 or any non-positive size shows the default entry; 12 or 20 select their own
    // entry.
    selectByPrefix(size_, size == 16 || size <= 0 ? kDefaultSize : QString::number(size));
    const QString chinese =
        QString::fromStdU16String(std::u16string(fixedText(document_.fontSettings[0].face)));
    const QString english =
        QString::fromStdU16String(std::u16string(fixedText(document_.fontSettings[1].face)));
    // 宋体 and Arial stand for the default entry, which Apply maps back to those faces for the
    // layouts.
    selectByPrefix(chinese_, chinese == QStringLiteral("宋体") ? kDefaultFace : chinese);
    selectByPrefix(english_, english == QStringLiteral("Arial") ? kDefaultFace : english);
    refreshing_ = false;
    update();
    return 1;
}

int CDlgSkinFont::Apply() {
    const QString sizeText = size_->currentText();
    const std::int32_t tableSize = ParseNumberField(sizeText);
    // The font table gets the parsed text, but the layouts' text elements get 16 for the default
    // entry.
    const std::int32_t styleSize = sizeText == kDefaultSize ? 16 : tableSize;
    // All six entries get their own index, no bold and the same size.
    for (int i = 0; i < 6; ++i) {
        FontSetting& entry = document_.fontSettings[i];
        entry.index = i;
        entry.bold = 0;
        entry.size = tableSize;
    }
    const std::u16string chinese = chinese_->currentText().toStdU16String();
    const std::u16string english = english_->currentText().toStdU16String();
    // Entries 0 and 3 take the Chinese face and entry 1 the Latin one, stored as listed, default
    // entry text included.
    setFixedText(document_.fontSettings[0].face, chinese);
    setFixedText(document_.fontSettings[1].face, english);
    setFixedText(document_.fontSettings[3].face, chinese);
    const std::u16string cnFace = chinese == kDefaultFace.toStdU16String() ? u"宋体" : chinese;
    const std::u16string enFace = english == kDefaultFace.toStdU16String() ? u"Arial" : english;

    auto write = [&](auto& section) {
        // Each colour goes out with its top byte forced to 0xFF.
        section.header.focusColour = colours_[kFocused] | 0xFF000000u;
        section.header.cursorColour = colours_[kCursor] | 0xFF000000u;
        section.candText.colour = colours_[kCandidates] | 0xFF000000u;
        section.compText.colour = colours_[kPinyin] | 0xFF000000u;
        // Composition and candidate text both take the one size and the resolved faces.
        for (TextElement* text : {&section.compText, &section.candText}) {
            text->cnFontSize = styleSize;
            text->enFontSize = styleSize;
            setFixedText(text->cnFont, cnFace);
            setFixedText(text->enFont, enFace);
        }
    };
    // Every layout section gets the same colours and fonts.
    write(document_.comboH);
    write(document_.comboV);
    write(document_.splitH);
    write(document_.splitV);
    NotifyChangedAndUpdate();
    return 1;
}

void CDlgSkinFont::setColour(int colour, std::uint32_t value) {
    const QString steps[4] = {
        QStringLiteral("修改拼音串颜色"), QStringLiteral("修改焦点候选词颜色"),
        QStringLiteral("修改非焦点候选词颜色"), QStringLiteral("修改光标颜色")};
    // colour must be 0..3; the buttons built in the constructor pass only those.
    const EditStep step = Step(steps[colour]);
    colours_[std::size_t(colour)] = value & 0xFFFFFF;
    paintSwatches();
    // Restore is offered after any pick, even one that picked the same colour.
    restore_->setEnabled(true);
    Apply();
}

void CDlgSkinFont::OnPickFromDialog(int colour) {
    const QColor picked = services_.PickColour(ownerWindow());
    // An invalid colour is ignored, so nothing changes.
    if (picked.isValid()) {
        setColour(colour, ColorRefFromColour(picked));
    }
}

void CDlgSkinFont::OnPickFromScreen(int colour) {
    if (!screenPicker_) {
        return;
    }
    setColour(colour,
              ColorRefFromColour(screenPicker_(ColourFromColorRef(colours_[std::size_t(colour)]))));
}

std::array<std::uint32_t, 4> CDlgSkinFont::restoredColours() const {
    std::array<std::uint32_t, 4> colours;
    for (int i = 0; i < 4; ++i) {
        colours[std::size_t(i)] = kNewSkinColours[i];
    }
    // For a skin opened from a file, the file's colour table replaces the new-skin colours.
    if (document_.openedFromFile != 0) {
        // Pinyin, cursor, candidates, focused: the order the opened file's table keeps them in.
        colours[kPinyin] = document_.colourSettings[0].colour;
        colours[kCursor] = document_.colourSettings[1].colour;
        colours[kCandidates] = document_.colourSettings[2].colour;
        colours[kFocused] = document_.colourSettings[3].colour;
    }
    return colours;
}

void CDlgSkinFont::ShowRestoredSkin() {
    Refresh();
    std::array<std::uint32_t, 4> restored = restoredColours();
    for (std::uint32_t& colour : restored) {
        colour &= 0xFFFFFF;
    }
    // Both sides without their alpha byte, restore is offered only when some colour differs from
    // the restored set.
    restore_->setEnabled(colours_ != restored);
}

void CDlgSkinFont::OnRestore() {
    const EditStep step = Step(QStringLiteral("恢复颜色"));
    colours_ = restoredColours();
    paintSwatches();
    restore_->setEnabled(false);
    // Apply writes the restored colours to every layout section, inside the restore step.
    Apply();
    update();
}

}  // namespace tandel
