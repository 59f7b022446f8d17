// A number on a page: an edit field with a spin button beside it. The range belongs to the
// spin button only; a value typed outside it is kept as typed. Every change of the number,
// typed or set by the page, is reported; a text that reads as the same number is no change.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <cstdint>

class QToolButton;

namespace tandel {

class NumberField : public QWidget {
    Q_OBJECT
public:
    NumberField(int minimum, int maximum, QWidget* parent = nullptr);

    // Writes the number as "%d", which reports the change like typing does; nothing happens
    // when the field shows that number already.
    void SetValue(std::int32_t value);
    std::int32_t Value() const;
    QLineEdit* Edit() const { return edit_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

    // The spin button's step: up or down by one within the range.
    void Spin(int steps);

Q_SIGNALS:
    // The spin button moved, before the field changes; not at the end of the range, where
    // the field stays as it is.
    void Spun();
    void ValueChanged(std::int32_t value);

private:
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    std::int32_t value_ = 0;  // the number last reported
};

}  // namespace tandel
