// Controls the element pages build alike: fields and lists named for assistive technology by
// their visible labels, and the background their thumbnails are drawn on.
#pragma once

#include <QColor>
#include <QString>

class QComboBox;

namespace tandel {

class IEditorHost;
class NumberField;

NumberField* MakeNumberField(const QString& label, int minimum, int maximum);
// The nine placements, labelled "对齐", with index selected.
QComboBox* MakeAlignmentList(int selected);
// The preview's background, or white without a main window.
QColor ThumbnailBackground(const IEditorHost* host);

}  // namespace tandel
