/*
 * Turns picture and text-box geometry into guide lines in screen pixels, and finds which guide
 * lies under the pointer. EditAreaPictureRect places a picture in the edit area, and StretchGuides
 * measures the stretch bands in from that rectangle. MeasureTextBox gathers scaled margins, text
 * extents and rectangles, which TextBoxGuidesFor then turns into the red text lines and green
 * margin guides of one control. HitGuide and GuideCursor serve dragging: the hit chooses the
 * pointer shape.
 */
#include "WindowGuides.h"

#include <algorithm>
#include <cstdlib>

#include "PageFramework.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

// Truncates toward zero, so 5 skin units at factor 1.5 give 7 pixels, not 8.
int scaled(int value, double factor) {
    return int(value * factor);
}

}  // namespace

int HitGuide(const GuideLines& guides, int x, int y, int tolerance) {
    // The comparison is strict: at tolerance 3, a pointer 3 pixels away misses, and a tolerance of
    // 0 or less never hits.
    auto near = [tolerance](int a, int b) { return std::abs(a - b) < tolerance; };
    int hit = kNoGuide;
    const bool left = near(x, guides.left);
    if (left) {
        hit = kLeftGuide;
    }
    // Both vertical guides are near at once only when they lie closer together than twice the
    // tolerance.
    if (near(x, guides.right)) {
        hit = left ? kLeftAndRightGuides : kRightGuide;
    }
    const bool top = near(y, guides.top);
    // This overrides any vertical hit, so a pointer near both the left and the top guide gets
    // kTopGuide.
    if (top) {
        hit = kTopGuide;
    }
    if (near(y, guides.bottom)) {
        hit = top ? kTopAndBottomGuides : kBottomGuide;
    }
    return hit;
}

Qt::CursorShape GuideCursor(int hit) {
    switch (hit) {
        case kLeftGuide:
        case kRightGuide:
        case kLeftAndRightGuides: return Qt::SizeHorCursor;
        case kTopGuide:
        case kBottomGuide:
        case kTopAndBottomGuides: return Qt::SizeVerCursor;
        default: return Qt::ArrowCursor;
    }
}

// Example: an area of 400x300 and a picture of 120x500 give left (400-120)/2 = 140 and width 120;
// the picture is taller than the area, so top stays 0 and height 300. An odd difference rounds
// down, so the spare pixel falls on the right or bottom.
QRect EditAreaPictureRect(QSize area, QSize picture) {
    QRect rect(0, 0, area.width(), area.height());
    if (picture.width() < area.width()) {
        rect.setLeft((area.width() - picture.width()) / 2);
        rect.setWidth(picture.width());
    }
    if (picture.height() < area.height()) {
        rect.setTop((area.height() - picture.height()) / 2);
        rect.setHeight(picture.height());
    }
    return rect;
}

GuideLines StretchGuides(const QRect& picture, const StretchSpec& stretch, double factor) {
    // These are one past the last pixel (QRect::right() would be one less), so a stretch of 0 puts
    // the guide on the picture's outer edge.
    const int right = picture.left() + picture.width();
    const int bottom = picture.top() + picture.height();
    return {picture.left() + scaled(stretch.left, factor), right - scaled(stretch.right, factor),
            picture.top() + scaled(stretch.top, factor), bottom - scaled(stretch.bottom, factor)};
}

std::optional<TextBoxGuides> TextBoxGuidesFor(int controlId, int windowKind,
                                              const TextBoxMeasures& m) {
    const int x0 = m.origin.x(), y0 = m.origin.y();
    const int L = m.margins.left(), T = m.margins.top();
    const int R = m.margins.right(), B = m.margins.bottom();
    const Rect& K = m.window;
    const Rect& C = m.inner;
    switch (controlId) {
        case 3: {
            const int w = m.compositionWidth, h = m.textHeight;
            // Example: origin (10,20), margins of 4 each, composition width 50 and text height 16
            // give red x 10 and 64, red y 20 and 40, and green guides at 14, 68, 24 and 44.
            return TextBoxGuides{{x0, x0 + L + w},
                                 {y0, y0 + T + h},
                                 {x0 + L, x0 + L + w + R, y0 + T, y0 + T + h + B}};
        }
        case 4: {
            // Any kind other than 4 counts as horizontal; its far edge comes from the window
            // rectangle K instead of from the candidate line's width.
            const bool horizontal = windowKind != 4;
            const int top = y0 + m.candidateTop;
            const int w3 = m.candidateWidth;
            return TextBoxGuides{
                {x0, horizontal ? K.right - R + x0 : x0 + L + w3},
                {top, C.bottom - B + y0},
                {x0 + L, horizontal ? K.right + x0 : x0 + L + R + w3, top + T, C.bottom + y0}};
        }
        // For 12 and 19 the far edges come from the inner rectangle C or the window rectangle K,
        // shifted by the origin; only 19 starts at K's top instead of at the origin.
        case 12:
            return TextBoxGuides{{x0, C.right - R + x0},
                                 {y0, C.bottom - B + y0},
                                 {x0 + L, C.right + x0, y0 + T, C.bottom + y0}};
        case 19:
            return TextBoxGuides{{x0, K.right - R + x0},
                                 {K.top + y0, K.bottom - B + y0},
                                 {x0 + L, K.right + x0, K.top + T + y0, K.bottom + y0}};
        // Any other control gets no guides, so callers must check the optional.
        default: return std::nullopt;
    }
}

TextBoxMeasures MeasureTextBox(const SkinDocument& document, const TextElement& composition,
                               QMargins margins, Rect window, Rect inner, QPoint origin,
                               double factor, double pixelRatio) {
    // Text widths in window units become screen pixels through pixelRatio, while margins and font
    // heights go through the engine factor.
    auto inPixels = [pixelRatio](int units) { return int(units * pixelRatio); };
    TextBoxMeasures m;
    m.origin = origin;
    m.margins = QMargins(scaled(margins.left(), factor), scaled(margins.top(), factor),
                         scaled(margins.right(), factor), scaled(margins.bottom(), factor));
    m.window = window;
    m.inner = inner;
    // The composition line shows its two pieces side by side, so their widths add.
    m.compositionWidth = inPixels(MeasureTextWidth(document, u"澜石", false) +
                                  MeasureTextWidth(document, u"shu'ru'fa", true));
    m.candidateWidth = inPixels(MeasureTextWidth(document, u"输入法", false) +
                                MeasureTextWidth(document, u"1.", true));
    // The taller of the two font heights, so that either line fits.
    m.textHeight = std::max(scaled(MeasureFontHeight(document, 0), factor),
                            scaled(MeasureFontHeight(document, 1), factor));
    // The sum is scaled as a whole, so it is truncated once at the end rather than once per term.
    m.candidateTop = scaled(
        MeasureFontHeight(document, 0) + composition.marginTop + composition.marginBottom, factor);
    return m;
}

}  // namespace tandel
