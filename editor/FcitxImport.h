// "从 Fcitx5 主题导入…": a Fcitx 5 theme folder the author picks, by default among the user's
// themes with the system's one step away, read into the document as a new skin.
#pragma once

class QString;
class QWidget;

namespace tandel {

class PlatformServices;
class SkinDocument;

// Whether the document now holds the imported theme. A refused theme leaves the document as it
// was and says why; notices receives what the skin could not hold, in one message's text, or
// nothing.
bool ImportFcitxTheme(SkinDocument& document, PlatformServices& services, QWidget* owner,
                      QString* notices);

}  // namespace tandel
