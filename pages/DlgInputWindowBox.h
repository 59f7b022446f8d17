// The toolbox of one layout: its picture (shared by every layout, with its size), its
// alignment and offset, and whether the layout shows it.
#pragma once

#include "ElementPage.h"
#include "SkinFile.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tandel {

class NumberField;
class PlatformServices;
class SkinDocument;

class CDlgInputWindowBox : public CElementPage {
    Q_OBJECT
public:
    CDlgInputWindowBox(SkinDocument& document, PlatformServices& services,
                       QWidget* parent = nullptr);

    int Apply() override { return 0; }
    int Refresh() override;

    void OnImport();
    void OnRestore();

    QWidget* PictureBox() const { return picture_; }
    QPushButton* ImportButton() const { return import_; }
    QPushButton* RestoreButton() const { return restore_; }
    QComboBox* AlignmentList() const { return alignment_; }
    NumberField* XField() const { return x_; }
    NumberField* YField() const { return y_; }
    NumberField* LengthField() const { return length_; }
    NumberField* WidthField() const { return width_; }
    QCheckBox* ShowCheck() const { return show_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onAlignmentChanged(int index);
    // Writes the changed field's offset alone.
    void onOffsetChanged(std::int16_t ImageElement::*offset, std::int32_t value);
    void onShowClicked(bool on);
    // Writes the size into every layout's toolbox.
    void writeSize(int width, int height);

    SkinDocument& document_;
    PlatformServices& services_;
    QWidget* picture_;
    QPushButton* import_;
    QPushButton* restore_;
    QComboBox* alignment_;
    NumberField* x_;
    NumberField* y_;
    NumberField* length_;
    NumberField* width_;
    QCheckBox* show_;
    bool refreshing_ = false;
};

}  // namespace tandel
