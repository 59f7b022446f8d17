// The margins that place the text inside the composition or candidate text box of one layout.
// The page keeps its own copy of the four margins for the guides the input-window page draws
// over the preview, and those guides drag the margins through the page's fields.
#pragma once

#include <array>

#include "ElementPage.h"

class QGroupBox;

namespace tandel {

class NumberField;
class PlatformServices;
class SkinDocument;

class CDlgInputWindowArea : public CElementPage {
    Q_OBJECT
public:
    enum Side { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    CDlgInputWindowArea(SkinDocument& document, PlatformServices& services,
                        QWidget* parent = nullptr);

    void Bind(std::int32_t controlId, std::int32_t pictureSlot, std::int32_t windowKind,
              std::int32_t splitFlag, const QString& caption) override;
    int Apply() override { return 0; }
    int Refresh() override;

    // Side 0 left, 1 right, 2 top, 3 bottom; null for any other side.
    NumberField* MarginField(int side) const;
    Margins CurrentMargins() const { return margins_; }
    QGroupBox* Group() const { return group_; }

protected:
    std::int32_t BindingKey() const override { return Binding().controlId; }

private:
    void onMarginChanged(int side, std::int32_t value);

    SkinDocument& document_;
    QGroupBox* group_;
    std::array<NumberField*, 4> fields_{};
    Margins margins_;
    bool refreshing_ = false;
};

}  // namespace tandel
