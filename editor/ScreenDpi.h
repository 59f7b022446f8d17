// The screen's DPI as the engine and the editor's layout read it. Qt places windows in
// device-independent units and scales them by the screen's device pixel ratio itself; the engine
// draws the skin in the screen's real pixels, as the input method does on that screen.
#pragma once

class QScreen;

namespace tandel {

// Points the engine's DPI at the screen's real pixels and the editor's at Qt's window units,
// and returns the screen's device pixel ratio (1 without a screen).
double UseScreenDpi(const QScreen* screen);

}  // namespace tandel
