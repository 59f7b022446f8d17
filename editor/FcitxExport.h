// "导出为 Fcitx5 主题…": the skin's combined window as a Fcitx 5 theme in a folder the author
// picks, by default the one Fcitx 5 reads a user's themes from; then a message on how to
// select the theme and what it could not hold.
#pragma once

class QString;
class QWidget;

namespace tandel {

class PlatformServices;
class SkinDocument;

// vertical: the vertical window instead of the horizontal one; skinFile, the file the skin was
// opened from (or empty), is never written over.
void ExportFcitxTheme(const SkinDocument& document, bool vertical, const QString& skinFile,
                      PlatformServices& services, QWidget* owner);

}  // namespace tandel
