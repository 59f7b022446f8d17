// Tests that draw at the screen's DPI (UseScreenDpi) put the engine and the editor back on their
// default DPI afterwards, so that the tests after them draw as they expect.
#pragma once

#include "Dpi.h"

namespace tandel::testing {

inline void useDefaultDpi() {
    SetScreenDpiSource(nullptr);
    SetEditorDpiSource(nullptr);
    CDPI::Instance().Refresh();
    CDPIEditor::Instance().Refresh();
}

}  // namespace tandel::testing
