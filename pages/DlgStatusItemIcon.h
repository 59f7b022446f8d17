// The status item page: one picture of one status bar item (a mode of it, for items with
// several), the item's position and size, its three button states (normal, mouse over,
// pressed) imported one by one into a strip, and whether the item shows at all.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "PageBase.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tandel {

class NumberField;
class PlatformServices;
class SkinDocument;

class CDlgStatusItemIcon : public CPageBase {
    Q_OBJECT
public:
    CDlgStatusItemIcon(SkinDocument& document, PlatformServices& services,
                       QWidget* parent = nullptr);

    int Apply() override { return 0; }
    // Fills the fields from the bound item; 0 while unbound.
    int Refresh() override;
    // Binds the page to picture slot pictureSlot of item elementId (38..48).
    void Bind(std::int32_t elementId, std::int32_t pictureSlot, const QString& caption);
    // axis 0: the X field, 1: the Y field; its change writes the item.
    void SetPosition(std::int32_t value, int axis);
    // A hidden item keeps its fields and imports out of reach; showing it again gives back the
    // position and the imports only.
    void EnableItemControls(bool hidden);

    // The buttons and the check box, as their handlers.
    void OnImport(int state);
    void OnRestore();
    void OnHideClicked(bool checked);

    std::int32_t ElementId() const { return elementId_; }
    std::int32_t PictureSlot() const { return pictureSlot_; }
    const QString& StatePath(int state) const { return statePaths_[std::size_t(state)]; }
    QCheckBox* HideCheck() const { return hide_; }
    NumberField* XField() const { return x_; }
    NumberField* YField() const { return y_; }
    NumberField* WidthField() const { return width_; }
    NumberField* HeightField() const { return height_; }
    QPushButton* ImportButton(int state) const { return imports_[std::size_t(state)]; }
    // The frame of state k, which takes dropped pictures.
    QFrame* StateWell(int state) const { return boxes_[std::size_t(state)]; }
    QPushButton* RestoreButton() const { return restore_; }
    QLabel* CaptionLabel() const { return caption_; }
    // Where the page draws state k, in its own coordinates.
    QRect StateBox(int state) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum Field { kX, kY, kWidth, kHeight };
    void onFieldChanged(Field field, std::int32_t value);
    void updateShownCheck();
    bool itemShown() const;

    SkinDocument& document_;
    PlatformServices& services_;
    std::int32_t elementId_ = -1;
    std::int32_t pictureSlot_ = -1;
    std::array<QString, 3> statePaths_;
    bool refreshing_ = false;
    QCheckBox* hide_;
    NumberField* x_;
    NumberField* y_;
    NumberField* width_;
    NumberField* height_;
    std::array<QFrame*, 3> boxes_{};
    std::array<QPushButton*, 3> imports_{};
    QPushButton* restore_;
    QLabel* caption_;
};

}  // namespace tandel
