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

std::string describeImportNotice(const ImportNotice& n) {
    switch (n.kind) {
        case ImportNoticeKind::Blur: return "not imported: the blur behind the window";
        case ImportNoticeKind::ShadowMargin:
            return "the shadow margin (" + n.detail +
                   ") is part of the window's picture: the window takes its space";
        case ImportNoticeKind::Menu: return "not imported: the menu (a skin has none)";
        case ImportNoticeKind::UnreadablePicture:
            return "not imported: " + importedPartName(n.part) + "'s picture " + n.detail +
                   ", which the editor cannot read";
        case ImportNoticeKind::PinyinMarking:
            return "not imported: HighlightColor / HighlightBackgroundColor (" + n.detail +
                   "), the pinyin the input method marks; the skin shows the pinyin in NormalColor";
        case ImportNoticeKind::OverlayClip:
            return "not imported: the overlay's clip margin and HideOverlayIfOversize";
        case ImportNoticeKind::HighlightReach:
            return "the highlight reaches " + n.detail +
                   " pixels around the candidate (left, top, right, bottom); the focused-candidate "
                   "picture reaches 3";
        case ImportNoticeKind::CandidateGap:
            return "Fcitx 5 leaves " + n.detail +
                   " pixels between the candidates of a row (TextMargin Left + Right); the skin "
                   "leaves " +
                   std::to_string(kCandidateRowGap);
        case ImportNoticeKind::NoPageButtons:
            return "the theme has no pictures for both page buttons: the skin keeps its arrows";
        case ImportNoticeKind::TextCut:
            return "the theme's " + n.detail + " is cut to what a skin holds";
        case ImportNoticeKind::BadValue:
            return n.detail + " is not a value Fcitx 5 takes: imported its default";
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
    if (fs::exists(out, error) && !a.options.contains("--force")) {
        return fail(out.string() + " exists; add --force to replace it");
    }
    ImportOptions options;
    if (auto font = a.options.find("--font"); font != a.options.end()) {
        options.font = font->second;
    }
    std::string why;
    std::optional<ImportedTheme> theme = readFcitxTheme(a.positional[0], options, &why);
    if (!theme) {
        return fail(why);
    }
    SkinDocument document;
    applyFcitxTheme(*theme, document);
    if (!document.saveToFile(out, &why)) {
        return fail("cannot write " + out.string() + ": " + why);
    }
    for (const ImportNotice& notice : theme->notices) {
        std::cerr << describeImportNotice(notice) << "\n";
    }
    std::cout << "wrote " << out.string() << ": " << theme->name << ", font " << theme->fontFamily
              << " " << theme->fontPixels << " pixels\n";
    return 0;
}

}  // namespace tandel::tdskn
