#include "ElementPageControls.h"

#include <QComboBox>
#include <QLineEdit>

#include "EditorHost.h"
#include "NumberField.h"
#include "PageFramework.h"

namespace tandel {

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

QColor ThumbnailBackground(const IEditorHost* host) {
    return host != nullptr ? host->BackgroundColour() : QColor(Qt::white);
}

}  // namespace tandel
