// One custom picture of a window: its picture, alignment and offset. Clearing it leaves the
// picture out of the skin and removes its node from the input-window page's tree.
#pragma once

#include "ElementPage.h"
#include "SkinFile.h"

class QComboBox;
class QPushButton;

namespace tandel {

class NumberField;
class PlatformServices;
class SkinDocument;

class CDlgInputSelfImage : public CElementPage {
    Q_OBJECT
public:
    CDlgInputSelfImage(SkinDocument& document, PlatformServices& services,
                       QWidget* parent = nullptr);

    int Apply() override { return 1; }
    int Refresh() override;

    void OnAdd();
    void OnClear();

    QWidget* PictureBox() const { return picture_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ClearButton() const { return clear_; }
    QComboBox* AlignmentList() const { return alignment_; }
    NumberField* XField() const { return x_; }
    NumberField* YField() const { return y_; }
    const QString& AddedPath() const { return addedPath_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The bound custom picture's record; null while unbound or bound to another slot.
    ImageElement* record() const;
    void onAlignmentChanged(int index);
    void onOffsetChanged(std::int16_t ImageElement::*offset, std::int32_t value);

    SkinDocument& document_;
    PlatformServices& services_;
    QWidget* picture_;
    QPushButton* add_;
    QPushButton* clear_;
    QComboBox* alignment_;
    NumberField* x_;
    NumberField* y_;
    QString addedPath_;
    bool refreshing_ = false;
};

}  // namespace tandel
