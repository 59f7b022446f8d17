// One page-turn button ("左翻页" or "右翻页"): its four state pictures, imported one by one
// and kept as one strip in the button's picture slot, its alignment and offset in the bound
// layout, and its size, which every layout shares with the picture.
#pragma once

#include <QStringList>
#include <array>

#include "ElementPage.h"
#include "SkinFile.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace tandel {

class NumberField;
class PlatformServices;
class SkinDocument;

class CDlgInputWindowPageTurn : public CElementPage {
    Q_OBJECT
public:
    // The states, in the order of the strip's cells.
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    CDlgInputWindowPageTurn(SkinDocument& document, PlatformServices& services,
                            QWidget* parent = nullptr);

    // Also forgets the state files of the element bound before.
    void Bind(std::int32_t controlId, std::int32_t pictureSlot, std::int32_t windowKind,
              std::int32_t splitFlag, const QString& caption) override;
    int Apply() override { return 0; }
    int Refresh() override;

    void OnImport(int state);
    void OnRestore();

    QComboBox* AlignmentList() const { return alignment_; }
    NumberField* XField() const { return x_; }
    NumberField* YField() const { return y_; }
    NumberField* LengthField() const { return length_; }
    NumberField* WidthField() const { return width_; }
    QWidget* StateBox(int state) const { return boxes_[std::size_t(state)]; }
    QPushButton* ImportButton(int state) const { return imports_[std::size_t(state)]; }
    QPushButton* RestoreButton() const { return restore_; }
    QGroupBox* StatesGroup() const { return states_; }
    const QStringList& StatePaths() const { return statePaths_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onAlignmentChanged(int index);
    void onOffsetChanged(std::int16_t ButtonElement::*offset, std::int32_t value);
    // Gives this side's button of every layout the size, and shows it.
    void setSize(int width, int height);

    SkinDocument& document_;
    PlatformServices& services_;
    QComboBox* alignment_;
    NumberField* x_;
    NumberField* y_;
    NumberField* length_;
    NumberField* width_;
    QGroupBox* states_;
    std::array<QWidget*, 4> boxes_{};
    std::array<QPushButton*, 4> imports_{};
    QPushButton* restore_;
    QStringList statePaths_;
    bool refreshing_ = false;
};

}  // namespace tandel
