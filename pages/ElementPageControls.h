// Controls the element pages build alike: fields and lists named for assistive technology by
// their visible labels, the well a picture is shown in, and the background their thumbnails are
// drawn on.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QComboBox;
class QFrame;
class QWidget;

namespace tandel {

class IEditorHost;
class NumberField;

NumberField* MakeNumberField(const QString& label, int minimum, int maximum);
// The nine placements, labelled "对齐", with index selected.
QComboBox* MakeAlignmentList(int selected);
// A sunken well that shows where the picture goes, around picture, which gets the size (at 96
// DPI) and the accessible name.
QFrame* MakePictureWell(QWidget* picture, int width, int height, const QString& name);
// The size of a window background's picture well, at 96 DPI.
inline constexpr QSize kBackgroundPictureBox{160, 64};
// The preview's background, or white without a main window.
QColor ThumbnailBackground(const IEditorHost* host);

}  // namespace tandel
