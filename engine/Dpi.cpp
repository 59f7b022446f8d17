/*
 * Keeps two process-wide DPI readers, each fed by a replaceable function pointer that falls back
 * to a fixed 96. CDPI turns the screen reading into a factor against 96, plus a halved factor used
 * only at 192 DPI and above. It applies whichever factor is in effect to rects, placements,
 * stretch specs and points, truncating each field. CDPIEditor keeps only the plain factor, read
 * from the editor source. Both read their DPI on the first Instance call, so a source must be set
 * before that call or Refresh must be called after it.
 */
#include "Dpi.h"

namespace tandel {
namespace {

int defaultDpi() {
    return 96;
}

ScreenDpiSource gDpiSource = &defaultDpi;
ScreenDpiSource gEditorDpiSource = &defaultDpi;

// Zero or negative readings fall back to 96, so neither factor can be zero or negative.
int validDpi(int dpi) {
    return dpi > 0 ? dpi : 96;
}

// Multiplies in double and truncates towards zero through int before converting back to the
// field's type; e.g. 15 at factor 1.25 gives 18.75, stored as 18, and -15 gives -18.
template <typename T>
T scaledField(T value, double factor) {
    return T(int(value * factor));
}

}  // namespace

void SetScreenDpiSource(ScreenDpiSource source) {
    // A null source restores the default, so ReadScreenDpi can call through the pointer without a
    // check.
    gDpiSource = source != nullptr ? source : &defaultDpi;
}

int ReadScreenDpi() {
    return validDpi(gDpiSource());
}

void SetEditorDpiSource(ScreenDpiSource source) {
    gEditorDpiSource = source != nullptr ? source : &defaultDpi;
}

int ReadEditorDpi() {
    return validDpi(gEditorDpiSource());
}

CDPI::CDPI() {
    Read();
}

CDPI& CDPI::Instance() {
    static CDPI* instance = new CDPI();  // lives as long as the process
    return *instance;
}

void CDPI::Read() {
    const int dpi = ReadScreenDpi();
    // At 144 DPI this gives scale 1.5, halfScale 0.75 and highDpi false; at 192 DPI it gives 2.0,
    // 1.0 and true.
    scale = dpi / 96.0;
    halfScale = dpi / 192.0;
    highDpi = dpi >= 192;
}

int CDPI::Refresh() {
    // When disabled, the stored factors are left as they were; Factor ignores them in that state
    // anyway.
    if (!enabled) {
        return 0;
    }
    Read();
    return 1;
}

double CDPI::Factor(bool useHalf) const {
    if (!enabled) {
        return 1.0;
    }
    // The halved factor applies only at 192 DPI and above, so below that useHalf has no effect.
    return useHalf && highDpi ? halfScale : scale;
}

int CDPI::Scaled(int value, bool useHalf) const {
    return int(value * Factor(useHalf));
}

void CDPI::ScaleRect(Rect& rect, bool useHalf) const {
    const double f = Factor(useHalf);
    rect = {scaledField(rect.left, f), scaledField(rect.top, f), scaledField(rect.right, f),
            scaledField(rect.bottom, f)};
}

void CDPI::ScalePlacement(PlacementHead& placement, bool useHalf) const {
    const double f = Factor(useHalf);
    placement.x = scaledField(placement.x, f);
    placement.y = scaledField(placement.y, f);
    placement.width = scaledField(placement.width, f);
    placement.height = scaledField(placement.height, f);
}

void CDPI::ScaleStretchSpec(StretchSpec& stretch, bool useHalf) const {
    const double f = Factor(useHalf);
    stretch.left = scaledField(stretch.left, f);
    stretch.right = scaledField(stretch.right, f);
    stretch.top = scaledField(stretch.top, f);
    stretch.bottom = scaledField(stretch.bottom, f);
}

void CDPI::ScalePoint(std::int16_t (&point)[2], bool useHalf) const {
    const double f = Factor(useHalf);
    point[0] = scaledField(point[0], f);
    point[1] = scaledField(point[1], f);
}

CDPIEditor::CDPIEditor() {
    // Read here from the editor source, not the screen source; Refresh re-reads it whether or not
    // enabled is set.
    scale = ReadEditorDpi() / 96.0;
}

CDPIEditor& CDPIEditor::Instance() {
    static CDPIEditor* instance = new CDPIEditor();
    return *instance;
}

int CDPIEditor::Refresh() {
    scale = ReadEditorDpi() / 96.0;
    return 1;
}

}  // namespace tandel
