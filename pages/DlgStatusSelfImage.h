// The status bar's custom picture page: the picture of one custom picture (elements 49..53,
// picture slots 81..85) and its position on the bar.
#pragma once

#include <QString>
#include <cstdint>

#include "PageBase.h"

class QFrame;
class QLabel;
class QPushButton;

namespace tandel {

class NumberField;
class PlatformServices;
class SkinDocument;
struct ImageElement;

class CDlgStatusSelfImage : public CPageBase {
    Q_OBJECT
public:
    CDlgStatusSelfImage(SkinDocument& document, PlatformServices& services,
                        QWidget* parent = nullptr);

    int Apply() override { return 1; }
    // Fills X and Y from the element; 0 before the status page named one.
    int Refresh() override;
    // The custom picture the page edits, and the tree node's text.
    void SetElement(std::int32_t elementId, std::int32_t pictureSlot, const QString& caption);
    // axis 0: the X field, 1: the Y field; its change writes the element.
    void SetPosition(std::int32_t value, int axis);

    void OnImport();
    void OnClear();

    std::int32_t ElementId() const { return elementId_; }
    std::int32_t PictureSlot() const { return pictureSlot_; }
    NumberField* XField() const { return x_; }
    NumberField* YField() const { return y_; }
    QPushButton* ImportButton() const { return import_; }
    QPushButton* ClearButton() const { return clear_; }
    QLabel* CaptionLabel() const { return caption_; }
    // Where the page draws the picture, in its own coordinates.
    QRect PictureBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onFieldChanged(int axis, std::int32_t value);
    // The element edited, or null before the status page named one.
    ImageElement* element();

    SkinDocument& document_;
    PlatformServices& services_;
    std::int32_t elementId_ = -1;
    std::int32_t pictureSlot_ = -1;
    bool refreshing_ = false;
    QFrame* box_;
    QPushButton* import_;
    QPushButton* clear_;
    NumberField* x_;
    NumberField* y_;
    QLabel* caption_;
};

}  // namespace tandel
