/*
 * Shows and edits the four text margins of the text box record that TextBoxRecord finds for the
 * page's binding. Refresh loads the record into the fields with refreshing_ set, so the field
 * signals only update the page's margins_ copy and never write the record back. A field edit by
 * the user updates margins_ first. Then, when the page is bound and not refreshing, it writes that
 * one side to the record and notifies.
 */
#include "DlgInputWindowArea.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ElementPageControls.h"
#include "LayoutRecords.h"
#include "NumberField.h"
#include "SkinDocument.h"

namespace tandel {

CDlgInputWindowArea::CDlgInputWindowArea(SkinDocument& document, PlatformServices&, QWidget* parent)
    : CElementPage(parent),
      document_(document),
      group_(new QGroupBox(QStringLiteral("候选框设置"))) {
    auto* form = new QFormLayout(group_);
    // Labels run left, right, top, bottom, so the loop index is a Side value and indexes fields_
    // directly.
    const char16_t* const labels[4] = {u"左边预留", u"右边预留", u"上边预留", u"下边预留"};
    for (int side = 0; side < 4; ++side) {
        const QString label = QString::fromUtf16(labels[side]);
        NumberField* field = MakeNumberField(label, 0, 500);
        form->addRow(label, field);
        fields_[std::size_t(side)] = field;
        connect(field, &NumberField::ValueChanged, this,
                [this, side](std::int32_t value) { onMarginChanged(side, value); });
        MarkChangedOnInput(field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group_);
    layout->addStretch();
}

void CDlgInputWindowArea::Bind(std::int32_t controlId, std::int32_t pictureSlot,
                               std::int32_t windowKind, std::int32_t splitFlag,
                               const QString& caption) {
    CElementPage::Bind(controlId, pictureSlot, windowKind, splitFlag, caption);
    group_->setTitle(caption);
    setWindowTitle(caption);
}

NumberField* CDlgInputWindowArea::MarginField(int side) const {
    return side >= 0 && side < 4 ? fields_[std::size_t(side)] : nullptr;
}

int CDlgInputWindowArea::Refresh() {
    const TextElement* box = Bound() ? TextBoxRecord(document_, Binding()) : nullptr;
    if (box == nullptr) {
        return 0;
    }
    // Margins keeps left, top, right, bottom in that member order, hence the initializer's order.
    const Margins stored{box->marginLeft, box->marginTop, box->marginRight, box->marginBottom};
    refreshing_ = true;
    fields_[kLeft]->SetValue(stored.left);
    fields_[kRight]->SetValue(stored.right);
    fields_[kTop]->SetValue(stored.top);
    fields_[kBottom]->SetValue(stored.bottom);
    refreshing_ = false;
    // Set from the record after the fields, so the copy matches the record even for a side whose
    // SetValue did not reach onMarginChanged.
    margins_ = stored;
    return 1;
}

void CDlgInputWindowArea::onMarginChanged(int side, std::int32_t value) {
    // A negative margin is stored as none; the field keeps what was typed.
    value = value < 1 ? 0 : value;
    // The copy changes before the guard below, so it follows the field even while unbound or
    // refreshing.
    switch (side) {
        case kLeft: margins_.left = value; break;
        case kRight: margins_.right = value; break;
        case kTop: margins_.top = value; break;
        default: margins_.bottom = value; break;
    }
    TextElement* box = Bound() ? TextBoxRecord(document_, Binding()) : nullptr;
    if (refreshing_ || box == nullptr) {
        return;
    }
    const auto margin = std::uint16_t(value);
    switch (side) {
        case kLeft: box->marginLeft = margin; break;
        case kRight: box->marginRight = margin; break;
        case kTop: box->marginTop = margin; break;
        default: box->marginBottom = margin; break;
    }
    NotifyUpdate();
}

}  // namespace tandel
