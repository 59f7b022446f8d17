/*
 * Implements the spin field. The up and down buttons call Spin, which emits Spun and then writes
 * the new number through SetValue into the edit. Every text change, whether typed or written by
 * SetValue, is parsed by ParseNumberField. It is reported through ValueChanged only when the
 * number differs from value_, so value_ holds the last number reported, or 0 at first.
 */
#include "NumberField.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "PageFramework.h"

namespace tandel {

NumberField::NumberField(int minimum, int maximum, QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(QStringLiteral("0"))),
      up_(new QToolButton),
      down_(new QToolButton),
      minimum_(minimum),
      maximum_(maximum) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // Auto-repeat makes a held button keep spinning, and having no focus keeps the caret in
        // the edit while a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    connect(up_, &QToolButton::clicked, this, [this] { Spin(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Spin(-1); });
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::int32_t value = ParseNumberField(text);
        if (value != value_) {
            value_ = value;
            Q_EMIT ValueChanged(value);
        }
    });
}

void NumberField::SetValue(std::int32_t value) {
    if (value != value_) {
        edit_->setText(QString::number(value));
    }
}

std::int32_t NumberField::Value() const {
    return value_;
}

void NumberField::Spin(int steps) {
    // The sum is widened to 64 bits so that stepping past the int32 limits cannot overflow.
    // Example, range 0..100 with 150 typed: Spin(1) gives 151, clamped to 100, which differs from
    // 150, so the field drops to 100.
    const std::int64_t next = std::int64_t(Value()) + steps;
    const int clamped = int(std::clamp<std::int64_t>(next, minimum_, maximum_));
    if (clamped != Value()) {
        // Spun goes out before the text changes, so listeners can open an edit step before the
        // value handlers run.
        Q_EMIT Spun();
        SetValue(clamped);
    }
}

}  // namespace tandel
