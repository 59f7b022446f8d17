/*
 * Implements import-fcitx5. readFcitxTheme reads the theme folder, applyFcitxTheme applies it to a
 * new SkinDocument, and the document is saved as the skin file. After the save, what the skin does
 * not show goes to standard error and the theme name and font go to standard output.
 * importedPartName and describeImportNotice produce the words that follow the common prefix on
 * each notice line.
 */
#include "ImportCommand.h"

#include <filesystem>
#include <iostream>

#include "CandidateControls.h"
#include "CommandLine.h"
#include "FcitxThemeImport.h"
#include "SkinDocument.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

// Uses Fcitx's own terms, overlay and highlight, where the export notices say custom picture and
// focused-candidate picture.
std::string importedPartName(ThemePart part) {
    switch (part) {
        case ThemePart::Background: return "the window background";
        case ThemePart::PrevPage: return "the previous-page button";
        case ThemePart::NextPage: return "the next-page button";
        case ThemePart::Overlay: return "the overlay";
        case ThemePart::Highlight: return "the highlight";
    }
    return {};
}

// What the skin does not show; the theme keeps it for the export all the same.
std::string describeImportNotice(const ImportNotice& n) {
    // Each phrase completes the prefix "not shown by the skin, kept for Fcitx 5: ". detail carries
    // the theme's own text, with margins given as left, top, right, bottom.
    switch (n.kind) {
        case ImportNoticeKind::Blur: return "the blur behind the window";
        case ImportNoticeKind::ShadowMargin:
            return "the shadow margin (" + n.detail +
                   "), which the skin draws as part of the window";
        case ImportNoticeKind::Menu: return "the menu (a skin has none)";
        case ImportNoticeKind::UnreadablePicture:
            return importedPartName(n.part) + "'s picture " + n.detail +
                   ", which the editor cannot read";
        case ImportNoticeKind::PinyinMarking:
            return "HighlightColor / HighlightBackgroundColor (" + n.detail +
                   "), the pinyin the input method marks; the skin shows the pinyin in NormalColor";
        case ImportNoticeKind::OverlayClip:
            return "the overlay's clip margin and HideOverlayIfOversize";
        case ImportNoticeKind::OverlayCut:
            return "the overlay's " + n.detail +
                   " pixels out of the panel (left, top, right, bottom), which Fcitx 5 cuts off: "
                   "so does the skin";
        case ImportNoticeKind::HighlightReach:
            return "the highlight's reach of " + n.detail +
                   " pixels around the candidate (left, top, right, bottom); the focused-candidate "
                   "picture reaches 3";
        case ImportNoticeKind::CandidateGap:
            // The skin always leaves kCandidateRowGap, whatever the theme's TextMargin Left and
            // Right add up to.
            return "the gap of " + n.detail +
                   " pixels between the candidates of a row (TextMargin Left + Right); the skin "
                   "leaves " +
                   std::to_string(kCandidateRowGap);
        case ImportNoticeKind::OnePageButton:
            return "one page button's picture: Fcitx 5 shows page buttons only with both, and so "
                   "does the skin";
        case ImportNoticeKind::TextCut:
            return "the whole " + n.detail + ", which is cut to what a skin holds";
        case ImportNoticeKind::BadValue:
            return n.detail + ", a value Fcitx 5 refuses: the skin takes its default";
    }
    return {};
}

}  // namespace

int runImportFcitx5(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {"--font"}, {"--force"});
    if (!a.error.empty()) {
        return usageError("import-fcitx5", a.error);
    }
    if (a.positional.size() != 2) {
        return usageError("import-fcitx5", "expected a theme folder and a skin file");
    }
    const fs::path out = a.positional[1];
    std::error_code error;
    // The check runs before the theme is read, so an existing OUT without --force fails before any
    // theme work is done. An error from exists counts as the file not existing.
    if (fs::exists(out, error) && !a.options.contains("--force")) {
        return fail(out.string() + " exists; add --force to replace it");
    }
    ImportOptions options;
    if (auto font = a.options.find("--font"); font != a.options.end()) {
        options.font = font->second;
    }
    std::string why;
    // When reading fails, nothing has been written yet and why holds the reason.
    std::optional<ImportedTheme> theme = readFcitxTheme(a.positional[0], options, &why);
    if (!theme) {
        return fail(why);
    }
    SkinDocument document;
    // This call takes the imported theme and the document, unlike the four-argument
    // applyFcitxTheme that apply-fcitx5 calls.
    applyFcitxTheme(*theme, document);
    // The skin is saved before any notice is printed, so a failed save ends with only the error
    // line.
    if (!document.saveToFile(out, &why)) {
        return fail("cannot write " + out.string() + ": " + why);
    }
    for (const ImportNotice& notice : theme->notices) {
        std::cerr << "not shown by the skin, kept for Fcitx 5: " << describeImportNotice(notice)
                  << "\n";
    }
    // The font named here is the one the import settled on, in pixels, whichever source it came
    // from.
    std::cout << "wrote " << out.string() << ": " << theme->name << ", font " << theme->fontFamily
              << " " << theme->fontPixels << " pixels\n";
    return 0;
}

}  // namespace tandel::tdskn
