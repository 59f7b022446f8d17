// A Fcitx 5 classic UI theme (theme.conf and its pictures) read into a skin: the inverse of
// exportFcitxTheme. Every window of the skin wears the theme's input panel. The theme as it is
// (its theme.conf, every picture it names, and what each value became in the skin) goes into
// the skin's Fcitx 5 settings, so that the export gives the theme back changed only where the
// author changed the skin. A theme the editor cannot take whole is refused and nothing changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FcitxThemeExport.h"
#include "ThemeFiles.h"

namespace tandel {
class SkinDocument;
}

namespace tandel::fcitx {

struct ImportOptions {
    // A font description ("FAMILY SIZE"); else classicui.conf's Font=, else "Sans 10". Fcitx 5
    // never reads a theme's own [InputPanel] Font.
    std::optional<std::string> font;
    // Where the user's classicui.conf is; classicUiConfPath() when not given.
    std::optional<std::filesystem::path> classicUiConf;
    // How theme.conf is read: as the installed Fcitx reads it, else as 5.1 does.
    FcitxVersion version = defaultFcitxVersion();
};

// What the skin cannot show of the theme. All of it stays in the skin's Fcitx 5 settings and
// comes back with the export; the notices say what the editor's preview leaves out.
enum class ImportNoticeKind {
    Blur,               // EnableBlur or BlurMargin: a skin draws no blur behind the window
    ShadowMargin,       // the panel's shadow margin `detail` is drawn as part of the window
    Menu,               // the menu's look: a skin has no menu
    UnreadablePicture,  // `part`'s picture `detail` is one the editor cannot read (SVG)
    PinyinMarking,      // HighlightColor / HighlightBackgroundColor (`detail`): the input method's
                        // marking of the pinyin, which the skin shows in the candidates' colour
    OverlayClip,        // OverlayClipMargin or HideOverlayIfOversize
    OverlayCut,         // the overlay reaches `detail` pixels (left, top, right, bottom) out of
                        // the panel, which Fcitx cuts off: so does the skin
    HighlightReach,     // the highlight reaches `detail` (left, top, right, bottom) around the
                        // candidate; the skin's focused-candidate picture reaches 3 pixels
    CandidateGap,   // Fcitx 5 leaves `detail` pixels between the candidates of a row (TextMargin
                    // Left + Right); the skin's row leaves the engine's gap
    OnePageButton,  // the theme has a picture for one page button only: Fcitx 5 shows neither
    TextCut,        // the theme's `detail` (Name, Author, Description) is cut to what the skin
                    // holds
    BadValue,       // `detail` ("Section/Key=value") is a value Fcitx 5 refuses: its default is
                    // used
};

struct ImportNotice {
    ImportNoticeKind kind;
    ThemePart part = ThemePart::Background;
    std::string detail;
};

// A picture of the skin: a file's bytes and its size in pixels.
struct SkinPictureFile {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
};

// The theme as the skin will hold it.
struct ImportedTheme {
    std::string name, author, description;  // UTF-8, as the skin holds them
    SkinPictureFile background;
    Edges bands;  // the background's stretch bands
    std::optional<SkinPictureFile> overlay;
    int overlayAlignment = 0;  // the skin's alignment 0..8
    int overlayX = 0, overlayY = 0;
    Edges content, text;  // ContentMargin, TextMargin
    // COLORREF values (red in the low byte), opaque.
    std::uint32_t normalColour = 0, focusColour = 0, commentColour = 0;
    std::optional<SkinPictureFile> highlight;
    // Four-frame strips (normal, hover, pressed, unavailable); width is one frame's.
    std::optional<SkinPictureFile> prevPage, nextPage;
    int buttonRow = 2;  // 0 top, 1 centre, 2 bottom of the window's right side
    std::string fontFamily;
    int fontPixels = 0;
    bool bold = false;
    std::vector<ImportNotice> notices;
    // The theme as it is: theme.conf's text, and every picture it names that could be read, by
    // the name theme.conf gives it.
    std::string conf;
    std::vector<ThemeFile> files;
};

// Reads the theme; nothing when it is refused (why says why): no theme.conf, a theme.conf that
// is not UTF-8, a picture the skin needs that is missing, not a file, unreadable, outside the
// folder or larger than the editor takes, or an overlay placed beyond the largest window.
std::optional<ImportedTheme> readFcitxTheme(const ThemeFiles& files, const ImportOptions& options,
                                            std::string* why);
std::optional<ImportedTheme> readFcitxTheme(const std::filesystem::path& folder,
                                            const ImportOptions& options, std::string* why);

// Makes document a new skin that wears the theme in every window, with the theme kept in its
// Fcitx 5 settings.
void applyFcitxTheme(const ImportedTheme& theme, SkinDocument& document);

}  // namespace tandel::fcitx
