/*
 * Builds the controls the element pages share, so every page gets the same accessible names,
 * DPI-scaled picture sizes and thumbnail background. Each function returns a new widget without a
 * parent, for the caller's layout to take.
 */
#include "ElementPageControls.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>

#include "Dpi.h"
#include "EditorHost.h"
#include "NumberField.h"
#include "PageFramework.h"

namespace tandel {

// The label goes on both the field and its inner edit, since the edit is what takes focus.
// CPageBase::MarkChangedOnInput also reads the edit's name to title its history step.
NumberField* MakeNumberField(const QString& label, int minimum, int maximum) {
    auto* field = new NumberField(minimum, maximum);
    field->setAccessibleName(label);
    field->Edit()->setAccessibleName(label);
    return field;
}

QComboBox* MakeAlignmentList(int selected) {
    auto* list = new QComboBox;
    FillAlignmentList(list);
    list->setCurrentIndex(selected);
    list->setAccessibleName(QStringLiteral("对齐"));
    return list;
}

// Once the layout is installed on the well, adding picture to it reparents picture into the well.
// The one-pixel margins keep the picture inside the sunken border.
QFrame* MakePictureWell(QWidget* picture, int width, int height, const QString& name) {
    picture->setFixedSize(CDPIEditor::Instance().ScaleValue(width),
                          CDPIEditor::Instance().ScaleValue(height));
    picture->setAccessibleName(name);
    auto* well = new QFrame;
    well->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(well);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(picture);
    return well;
}

QColor ThumbnailBackground(const IEditorHost* host) {
    return host != nullptr ? host->BackgroundColour() : QColor(Qt::white);
}

}  // namespace tandel
