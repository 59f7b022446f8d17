// The background of one window of one layout: its picture, stretched or tiled, the stretch
// bands that keep their size, and in the combined layouts the split line between composition
// and candidates. Importing a picture fits the layout's text boxes to it.
#pragma once

#include <QSize>
#include <array>
#include <cstdint>

#include "ElementPage.h"
#include "SkinFile.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace tandel {

class CMyStatic;
class NumberField;
class PlatformServices;
class SkinDocument;

class CDlgInPutWindowBg : public CElementPage {
    Q_OBJECT
public:
    // The stretch fields, in the order the guides number them.
    enum Side { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
    // The split line's colour while it is off (COLORREF).
    static constexpr std::uint32_t kSplitLineOffColour = 0xF8ECDB;

    CDlgInPutWindowBg(SkinDocument& document, PlatformServices& services,
                      QWidget* parent = nullptr);

    // Also shows the split line's settings for a combined layout only.
    void Bind(std::int32_t controlId, std::int32_t pictureSlot, std::int32_t windowKind,
              std::int32_t splitFlag, const QString& caption) override;
    int Apply() override { return 1; }
    // Shows the bound background; 0 while unbound.
    int Refresh() override;

    void OnImport();
    void OnRestore();
    void OnPickColour();
    void OnAddCustomPicture();

    NumberField* StretchField(int side) const { return stretch_[std::size_t(side)]; }
    // 0 left reserve, 1 right reserve.
    NumberField* ReserveField(int side) const { return reserves_[std::size_t(side)]; }
    QComboBox* FillModeList() const { return fillMode_; }
    QPushButton* ImportButton() const { return import_; }
    QPushButton* RestoreButton() const { return restore_; }
    QPushButton* AddCustomButton() const { return addCustom_; }
    QGroupBox* SplitLineGroup() const { return splitGroup_; }
    QCheckBox* SplitLineCheck() const { return splitOn_; }
    QPushButton* ColourSwatch() const { return swatch_; }
    CMyStatic* PictureBox() const { return picture_; }
    // The size of the picture shown last, which the stretch bands are kept inside.
    QSize PictureSize() const { return size_; }
    std::uint32_t SplitLineColour() const { return colour_; }

private:
    void onStretchChanged(int side, std::int32_t value);
    void onReserveChanged(int side, std::int32_t value);
    void onFillModeChanged(int index);
    void onSplitLineToggled(bool on);
    // The text boxes of the bound layout fitted to a new picture of size_.
    void fitTextBoxes();
    void resetLayout();
    void showPicture();
    void enableSplitLine(bool on);
    void paintSwatch();
    bool combined() const { return Binding().splitFlag == 0; }
    // The composition or the candidate text box of the bound layout.
    TextElement& textBox(bool composition);
    // The bound background's index among slots 9..14, or -1.
    int backgroundIndex() const;

    SkinDocument& document_;
    PlatformServices& services_;
    CMyStatic* picture_;
    QPushButton* import_;
    QPushButton* restore_;
    QComboBox* fillMode_;
    std::array<NumberField*, 4> stretch_{};
    QPushButton* addCustom_;
    QGroupBox* splitGroup_;
    QCheckBox* splitOn_;
    std::array<NumberField*, 2> reserves_{};
    QPushButton* swatch_;
    QSize size_{36, 63};
    std::uint32_t colour_ = kSplitLineOffColour;
    // The slot and revision of the bytes the well shows.
    int shownSlot_ = -1;
    std::uint64_t shownRevision_ = 0;
    bool refreshing_ = false;
};

}  // namespace tandel
