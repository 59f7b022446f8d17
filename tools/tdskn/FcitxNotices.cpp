/*
 * Turns each ExportNotice recorded by the Fcitx theme export into one line for standard error.
 * describeNotice switches on the notice's kind and reads only the fields that kind uses: number,
 * width, height, detail or part. For the font notice it also reads the theme's skinFace and
 * skinFontPixels. themePartName supplies the words for the five theme parts, which the Animated
 * and Undrawable notices need.
 */
#include "FcitxNotices.h"

using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

// Returns an empty string only for a value outside the five listed parts, which would leave a gap
// in the sentence of an Animated or Undrawable notice.
std::string themePartName(ThemePart part) {
    switch (part) {
        case ThemePart::Background: return "the window background";
        case ThemePart::PrevPage: return "the previous-page button";
        case ThemePart::NextPage: return "the next-page button";
        case ThemePart::Overlay: return "the custom picture";
        case ThemePart::Highlight: return "the focused-candidate picture";
    }
    return {};
}

}  // namespace

// Each kind gives the notice fields its own meaning. number is a custom picture's number or the
// rounded point size. width and height are the skin's pinyin gap and Fcitx's gap, the caret
// offset, or the size the background was tiled to. detail is a colour, the unrounded points, or a
// reason.
std::string describeNotice(const ExportNotice& n, const FcitxTheme& theme) {
    switch (n.kind) {
        case NoticeKind::StatusBar: return "not exported: the status bar (a theme has none)";
        case NoticeKind::CustomPicture:
            return "not exported: custom picture " + std::to_string(n.number) +
                   " (a theme holds one overlay picture, the first custom picture)";
        case NoticeKind::Toolbox: return "not exported: the toolbox";
        case NoticeKind::SplitLine: return "not exported: the split line";
        case NoticeKind::PinyinColour:
            return "the pinyin string's colour " + n.detail +
                   " is the theme's HighlightColor: Fcitx 5 shows it where the input method "
                   "marks the pinyin (Rime marks all of it), else the candidates' NormalColor";
        // The suggested Font= line comes from fontLine(theme), so this notice relies on the
        // theme's face and pixel size having been filled in.
        case NoticeKind::Font:
            return "not exported: the font, which Fcitx 5 takes from classicui.conf; for the "
                   "candidates' " +
                   theme.skinFace + " of " + std::to_string(theme.skinFontPixels) + " pixels put " +
                   fontLine(theme) + " into " + kClassicUiPath;
        case NoticeKind::FontRounded:
            return "the font's " + n.detail + " points are written as " + std::to_string(n.number) +
                   ": Fcitx 5's settings take whole points";
        // Example: width 6 and height 4 read "not exported: the gap of 6 pixels between the pinyin
        // string and the candidates (Fcitx 5 leaves 4)".
        case NoticeKind::PinyinGap:
            return "not exported: the gap of " + std::to_string(n.width) +
                   " pixels between the pinyin string and the candidates (Fcitx 5 leaves " +
                   std::to_string(n.height) + ")";
        case NoticeKind::StackedPageButtons:
            return "not exported: the page buttons one above the other (Fcitx 5 puts them side "
                   "by side)";
        case NoticeKind::CursorColour:
            return "not exported: the cursor's colour " + n.detail +
                   " (Fcitx 5 draws it in the candidates' NormalColor)";
        case NoticeKind::CaretOffset:
            return "not exported: the window's offset of " + std::to_string(n.width) + ", " +
                   std::to_string(n.height) + " pixels from the caret";
        // Example: width 400 and height 60 say the background was written tiled to 400 x 60
        // pixels, and Fcitx stretches it beyond that size.
        case NoticeKind::Tiled:
            return "the window background tiles, which Fcitx 5 cannot: written tiled to " +
                   std::to_string(n.width) + " x " + std::to_string(n.height) +
                   " pixels, stretched beyond that";
        case NoticeKind::Animated:
            return themePartName(n.part) + " is animated: exported its first frame";
        case NoticeKind::Undrawable:
            return "not exported: " + themePartName(n.part) + " (" + n.detail + ")";
    }
    return {};
}

}  // namespace tandel::tdskn
