/*
 * Stores the screen's DPI in two globals and hands the engine and editor DPI sources functions
 * that read them, then refreshes both DPI singletons.
 */
#include "ScreenDpi.h"

#include <QScreen>
#include <cmath>

#include "Dpi.h"

namespace tandel {
namespace {

int gRealDpi = 96;
int gUnitDpi = 96;

int realDpi() {
    return gRealDpi;
}
int unitDpi() {
    return gUnitDpi;
}

}  // namespace

double UseScreenDpi(const QScreen* screen) {
    double ratio = 1.0;
    if (screen != nullptr) {
        ratio = screen->devicePixelRatio();
        gUnitDpi = int(std::lround(screen->logicalDotsPerInchX()));
        // Logical DPI 96 at a device pixel ratio of 2 gives a unit DPI of 96 and a real DPI of
        // 192.
        gRealDpi = int(std::lround(screen->logicalDotsPerInchX() * ratio));
    }
    SetScreenDpiSource(&realDpi);
    SetEditorDpiSource(&unitDpi);
    CDPI::Instance().Refresh();
    CDPIEditor::Instance().Refresh();
    return ratio;
}

}  // namespace tandel
