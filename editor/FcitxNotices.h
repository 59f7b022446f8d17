// What a skin's Fcitx 5 theme could not hold, as the export's and the apply's messages list it.
#pragma once

#include <QString>

#include "FcitxThemeExport.h"

namespace tandel {

// A blank line, a heading and one line for each notice; empty without notices. The font is left
// out: the messages say how to select it.
QString FcitxNoticeList(const fcitx::FcitxTheme& theme);

}  // namespace tandel
