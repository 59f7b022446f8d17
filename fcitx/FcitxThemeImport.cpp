/*
 * Reads a Fcitx 5 classic UI theme folder into an ImportedTheme and writes that theme into a
 * SkinDocument. readFcitxTheme checks for theme.conf, parses it and hands it to a ThemeReader. The
 * reader takes metadata, font, background, overlay, highlight and page buttons in that order,
 * stops at the first refusal, and then reads margins and colours. Along the way it collects a
 * notice for each key the skin cannot hold. Pictures given only by colours are drawn the way Fcitx
 * draws them, and page buttons become four-state strips. applyFcitxTheme then resets the document
 * to a new skin, fills both combined and both split windows, the picture slots and the font and
 * colour settings from that one ImportedTheme, and lays the document out.
 */
#include "FcitxThemeImport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "CandidateControls.h"
#include "Codecs.h"
#include "FaceAliases.h"
#include "FileBytes.h"
#include "FontDescription.h"
#include "PictureLimits.h"
#include "Refusal.h"
#include "SkinDocument.h"
#include "SkinInfo.h"
#include "SkinSignature.h"
#include "TextCodec.h"
#include "ThemeIni.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;

// Sections of theme.conf the reader looks in. Deeper sections are named by appending "/Margin" and
// the like to these paths.
constexpr const char* kInputPanel = "InputPanel";
constexpr const char* kPanelBackground = "InputPanel/Background";
constexpr const char* kPanelHighlight = "InputPanel/Highlight";
// Far more than any theme.conf or classicui.conf holds; pictures are checked by size after.
constexpr std::size_t kConfLimit = std::size_t(1) << 20;
// A picture file larger than this fails to read, and the picture's theme is refused as missing or
// unreadable.
constexpr std::size_t kPictureFileLimit = std::size_t(64) << 20;
// The font Fcitx 5 uses when neither the theme nor classicui.conf names one.
constexpr const char* kFcitxDefaultFont = "Sans 10";
// The page buttons' states in their strip, as Fcitx 5 shows them: normal, mouse over at 70 %
// opacity, pressed as normal, unavailable at 30 %, in tenths.
constexpr int kButtonStateOpacity[4] = {10, 7, 10, 3};

// #rrggbb or #rrggbbaa, or "r g b [a]" in decimal, as Fcitx 5's Color reads them; 0xRRGGBBAA.
std::optional<std::uint32_t> parseFcitxColour(std::string_view text) {
    // Hex form: exactly six or eight digits, all of them consumed, with no sign. Six digits get an
    // opaque alpha byte appended, so "#ff8000" gives 0xFF8000FF, while eight digits are taken as
    // they stand.
    if (text.starts_with('#')) {
        const std::string_view digits = text.substr(1);
        std::uint32_t value = 0;
        const char* end = digits.data() + digits.size();
        if ((digits.size() != 6 && digits.size() != 8) ||
            std::from_chars(digits.data(), end, value, 16).ptr != end || digits.starts_with('-') ||
            digits.starts_with('+')) {
            return std::nullopt;
        }
        return digits.size() == 6 ? value << 8 | 0xFF : value;
    }
    // Decimal form: alpha stays 255 unless a fourth number is given.
    std::uint32_t channels[4] = {0, 0, 0, 255};
    int count = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // Runs of spaces are skipped anywhere. Each number must lie in 0..255 and end at a space or
    // the end of the text, and a fifth number refuses. "255 128 0" gives 0xFF8000FF, and an empty
    // text gives no colour because fewer than three numbers were read.
    while (at < end) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        if (count == 4) {
            return std::nullopt;
        }
        auto [next, error] = std::from_chars(at, end, channels[count]);
        if (error != std::errc() || channels[count] > 255 || (next < end && *next != ' ')) {
            return std::nullopt;
        }
        ++count;
        at = next;
    }
    if (count < 3) {
        return std::nullopt;
    }
    return channels[0] << 24 | channels[1] << 16 | channels[2] << 8 | channels[3];
}

// 0xRRGGBBAA as the skin's opaque COLORREF.
std::uint32_t colorrefOf(std::uint32_t rgba) {
    // Alpha is dropped and the top byte set: 0x11223344 gives 0xFF332211, with red in the low
    // byte.
    return 0xFF000000u | (rgba >> 24 & 0xFF) | (rgba >> 16 & 0xFF) << 8 | (rgba >> 8 & 0xFF) << 16;
}

// Moves alpha from the low byte to the top for Bitmap pixels: 0x11223344 gives 0x44112233.
std::uint32_t argbOf(std::uint32_t rgba) {
    return (rgba & 0xFF) << 24 | rgba >> 8;
}

// Text of the form "left, top, right, bottom" for a notice's detail.
std::string edgesText(const Edges& e) {
    return std::to_string(e.left) + ", " + std::to_string(e.top) + ", " + std::to_string(e.right) +
           ", " + std::to_string(e.bottom);
}

// The skin face that stands for a family: the first Windows face the family stands in for
// best (as the export names a face's family), else the family itself.
std::string skinFaceOf(const std::string& family) {
    // Only the first family of each alias is compared, so a family that appears only further down
    // an alias's list keeps its own name.
    for (const FaceAlias& alias : faceAliases()) {
        if (alias.families[0] == family) {
            return std::string(alias.face);
        }
    }
    return family;
}

// A picture as read: its file bytes unchanged, which are what the document adopts, and its decoded
// first frame, which gives the size and feeds the strips.
struct LoadedPicture {
    std::vector<std::uint8_t> bytes;
    Bitmap still;
};

// PNG-encodes a drawn bitmap together with its size. Gives nothing when encoding fails.
std::optional<SkinPictureFile> pictureFile(const Bitmap& picture) {
    std::optional<std::vector<std::uint8_t>> png = encodePng(picture);
    if (!png) {
        return std::nullopt;
    }
    return SkinPictureFile{std::move(*png), picture.width(), picture.height()};
}

// Reads the theme's keys into an ImportedTheme; the first refusal stops it.
class ThemeReader {
public:
    // Keeps references to the folder and the parsed file, so both must outlive the reader.
    ThemeReader(const fs::path& folder, const IniFile& ini) : folder_(folder), ini_(ini) {}

    // The five checks short-circuit, so a refusal in one leaves the later ones unread. Each
    // failing check has already stored its reason in why_ through fail.
    std::optional<ImportedTheme> read(const ImportOptions& options, std::string* why) {
        metadata();
        if (!font(options) || !background() || !overlay() || !highlight() || !pageButtons()) {
            refuse(why, why_);
            return std::nullopt;
        }
        theme_.content = edges("InputPanel/ContentMargin");
        theme_.text = edges("InputPanel/TextMargin");
        // Fcitx puts TextMargin around each candidate, so neighbours stand left plus right apart.
        // For example, TextMargin 5 and 5 gives a gap of 10, and a notice follows when that
        // differs from the skin's row gap.
        if (const int gap = theme_.text.left + theme_.text.right; gap != kCandidateRowGap) {
            notice(ImportNoticeKind::CandidateGap, ThemePart::Background, std::to_string(gap));
        }
        colours();
        listWhatIsLeftOut();
        // theme_ is moved out, so read is called once per reader.
        return std::move(theme_);
    }

private:
    // Returns false so that callers can write return fail(...) or x || fail(...).
    bool fail(std::string reason) {
        why_ = std::move(reason);
        return false;
    }

    void notice(ImportNoticeKind kind, ThemePart part = ThemePart::Background,
                std::string detail = {}) {
        theme_.notices.push_back({kind, part, std::move(detail)});
    }

    // The notice's detail reads "section/key=value". The caller then goes on with its fallback
    // value.
    void badValue(std::string_view section, std::string_view key, const std::string& value) {
        notice(ImportNoticeKind::BadValue, ThemePart::Background,
               std::string(section) + "/" + std::string(key) + "=" + value);
    }

    // A missing key and an empty value both read as an empty string.
    std::string text(std::string_view section, std::string_view key) const {
        const std::string* value = ini_.find(section, key);
        return value != nullptr ? *value : std::string();
    }

    // Fcitx 5's Option<int>: a whole number; minimum 0 for margins.
    int number(std::string_view section, std::string_view key, int minimum) {
        // A missing key gives 0 without a notice.
        const std::string* value = ini_.find(section, key);
        if (value == nullptr) {
            return 0;
        }
        int n = 0;
        const char* end = value->data() + value->size();
        // The whole value must be a number at or above the minimum. "12px" stops at 'p' and "-5"
        // below minimum 0 both give a BadValue notice and 0. The clamp keeps offsets inside the
        // 16-bit fields they are later cast to.
        if (std::from_chars(value->data(), end, n).ptr != end || n < minimum) {
            badValue(section, key, *value);
            return 0;
        }
        return std::clamp(n, -30000, 30000);
    }

    // Read in the order left, top, right, bottom, none of them below 0.
    Edges edges(const std::string& section) {
        return {number(section, "Left", 0), number(section, "Top", 0), number(section, "Right", 0),
                number(section, "Bottom", 0)};
    }

    std::uint32_t colour(std::string_view section, std::string_view key, std::uint32_t fallback) {
        // A missing key takes the fallback quietly; an unreadable one takes it with a BadValue
        // notice.
        const std::string* value = ini_.find(section, key);
        if (value == nullptr) {
            return fallback;
        }
        std::optional<std::uint32_t> parsed = parseFcitxColour(*value);
        if (!parsed) {
            badValue(section, key, *value);
        }
        return parsed.value_or(fallback);
    }

    bool flag(std::string_view section, std::string_view key) const {
        // Only the exact text "True" counts, so "true" reads as false.
        return text(section, key) == "True";
    }

    // The name for the author's locale before the plain one.
    std::string localised(std::string_view key) const {
        std::string value = text("Metadata", std::string(key) + "[zh_CN]");
        return value.empty() ? text("Metadata", key) : value;
    }

    // text cut to what the skin's field holds (units UTF-16 units less the terminator, with
    // line breaks as CR LF), with a notice when it is cut.
    std::string fitted(const std::string& text, std::size_t units, const char* key) {
        // Length is counted in UTF-16 units after line breaks become CR LF, so each line break
        // costs two units.
        std::u16string wide = withCrLf(utf8ToUtf16(text));
        if (wide.size() <= units) {
            return text;
        }
        wide.resize(units);
        // When the cut leaves a lone high surrogate at the end, it is dropped rather than kept as
        // half a character.
        if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) {
            wide.pop_back();  // half of a character
        }
        notice(ImportNoticeKind::TextCut, ThemePart::Background, key);
        return utf16ToUtf8(wide);
    }

    // The skin needs a name and an author: the folder's name and Fcitx's stand in.
    void metadata() {
        // Name falls back from the zh_CN name to the plain name, then to the folder's name, then
        // to "Fcitx5". Name and author are limited to 31 units, the description to 127.
        std::string name = localised("Name");
        if (name.empty()) {
            name = folder_.filename().string();
        }
        std::string author = text("Metadata", "Author");
        theme_.name = fitted(name.empty() ? "Fcitx5" : name, 31, "Name");
        theme_.author = fitted(author.empty() ? "Fcitx5" : author, 31, "Author");
        theme_.description = fitted(localised("Description"), 127, "Description");
    }

    // The first font description that reads: the caller's, the theme's, the user's, Fcitx's.
    bool font(const ImportOptions& options) {
        std::optional<ReadFont> font;
        // Only a font the caller names explicitly can refuse the theme; an unreadable theme or
        // classicui.conf font just falls through to the next source.
        if (options.font) {
            font = readFontDescription(*options.font);
            if (!font) {
                return fail(
                    "the font \"" + *options.font +
                    "\" is not a font description that ends in a size, such as \"Sans, 12\"");
            }
        }
        if (!font) {
            font = readFontDescription(text(kInputPanel, "Font"));
        }
        if (!font) {
            // The caller's classicui.conf path takes precedence over the user's.
            const std::optional<fs::path> conf =
                options.classicUiConf ? options.classicUiConf : userClassicUiConf();
            std::optional<std::vector<std::uint8_t>> bytes;
            if (conf) {
                bytes = readFileBytes(*conf, kConfLimit);
            }
            std::optional<IniFile> classicUi;
            if (bytes) {
                // Parse errors are not reported here (no reason pointer), so an unparsable
                // classicui.conf falls through like a missing one.
                classicUi = IniFile::parse(
                    std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                    defaultFcitxVersion(), nullptr);
            }
            if (classicUi) {
                // Font= is looked up in the file's unnamed top-level section.
                if (const std::string* line = classicUi->find("", "Font")) {
                    font = readFontDescription(*line);
                }
            }
        }
        if (!font) {
            font = readFontDescription(kFcitxDefaultFont);
        }
        // An empty family becomes "Sans" before it is mapped to a skin face.
        theme_.fontFamily = skinFaceOf(font->family.empty() ? "Sans" : font->family);
        theme_.fontPixels = font->pixels;
        theme_.bold = font->bold;
        return true;
    }

    // The picture the theme names, read and checked; false when it refuses the theme, and an
    // empty picture (with a notice) for one Fcitx reads but the editor cannot.
    bool picture(const std::string& name, ThemePart part, std::optional<LoadedPicture>& out) {
        // The path is normalised before checking, so "a/../b.png" becomes "b.png" and is read,
        // while "a/../../x.png" becomes "../x.png" and is refused, as are absolute and empty
        // paths.
        const fs::path relative = fs::path(name).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
            return fail("the picture " + name + " lies outside the theme's folder");
        }
        std::optional<std::vector<std::uint8_t>> bytes =
            readFileBytes(folder_ / relative, kPictureFileLimit);
        if (!bytes) {
            return fail("the picture " + name + " is missing or cannot be read");
        }
        DecodedImage decoded;
        std::string reason;
        if (!decodeImage(*bytes, decoded, &reason)) {
            std::string extension = relative.extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            // An undecodable SVG, with its extension matched in any case, only earns a notice and
            // success with out left empty. Callers then treat the picture as absent; any other
            // undecodable file refuses the theme.
            if (extension == ".svg" || extension == ".svgz") {
                notice(ImportNoticeKind::UnreadablePicture, part, name);
                return true;
            }
            return fail("the picture " + name + " cannot be read: " + reason);
        }
        const Bitmap& still = decoded.still;
        if (still.width() > kMaxPictureWidth || still.height() > kMaxPictureHeight) {
            return fail("the picture " + name + " is " + std::to_string(still.width()) + " x " +
                        std::to_string(still.height()) + " pixels, larger than the " +
                        std::to_string(kMaxPictureWidth) + " x " +
                        std::to_string(kMaxPictureHeight) + " the editor takes");
        }
        // Bytes are kept exactly as read, while the still frame is a copy that the loop below may
        // change.
        out = LoadedPicture{std::move(*bytes), still};
        if (!out->still.hasAlpha()) {
            // The strips below blend through alpha: an opaque picture's alpha bytes count as 255.
            for (int y = 0; y < still.height(); ++y) {
                for (int x = 0; x < still.width(); ++x) {
                    out->still.setArgb(x, y, still.argb(x, y) | 0xFF000000u);
                }
            }
            out->still.setHasAlpha(true);
        }
        return true;
    }

    // A background given by colours, drawn as Fcitx 5 draws it: the margins plus a middle of at
    // least 20 pixels (or the margins' own length), filled with the border colour and, inside
    // the border, the colour.
    bool drawnBackground(const std::string& section, const Edges& margin,
                         std::optional<SkinPictureFile>& out) {
        // Defaults: an opaque white fill and a fully transparent border colour.
        const std::uint32_t fill = colour(section, "Color", 0xFFFFFFFF);
        const std::uint32_t borderColour = colour(section, "BorderColor", 0xFFFFFF00);
        const int across = margin.left + margin.right, down = margin.top + margin.bottom;
        // A middle of at least 20 pixels sits between the margins. Margins 10 all round give 40 x
        // 40; margins 2, 0, 2, 0 give 24 x 20.
        const int width = across + std::max(across, 20), height = down + std::max(down, 20);
        if (width > kMaxPictureWidth || height > kMaxPictureHeight) {
            return fail(section + "'s margins make a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, larger than the editor takes");
        }
        // The border is never thicker than the smallest margin, so it stays inside the stretch
        // bands.
        const int border = std::min({number(section, "BorderWidth", 0), margin.left, margin.right,
                                     margin.top, margin.bottom});
        // When the fill is fully transparent and the border is either absent or transparent,
        // nothing is drawn. This counts as success with out empty.
        if ((fill & 0xFF) == 0 && (border == 0 || (borderColour & 0xFF) == 0)) {
            out.reset();
            return true;
        }
        std::optional<Bitmap> drawn = Bitmap::create(width, height);
        if (!drawn) {
            return fail("cannot draw " + section);
        }
        drawn->setHasAlpha(true);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside =
                    x >= border && y >= border && x < width - border && y < height - border;
                drawn->setArgb(x, y, argbOf(inside ? fill : borderColour));
            }
        }
        out = pictureFile(*drawn);
        // An encoding failure turns into a refusal; otherwise this returns true.
        return out.has_value() || fail("cannot encode the picture of " + section);
    }

    bool background() {
        // The background's Margin becomes the skin's stretch bands whatever the picture turns out
        // to be.
        theme_.bands = edges(std::string(kPanelBackground) + "/Margin");
        std::optional<LoadedPicture> image;
        if (const std::string name = text(kPanelBackground, "Image"); !name.empty()) {
            if (!picture(name, ThemePart::Background, image)) {
                return false;
            }
        }
        // A read picture wins. Without one, including an SVG that could not be decoded, the
        // background is drawn from its colours.
        if (image) {
            theme_.background = {std::move(image->bytes), image->still.width(),
                                 image->still.height()};
            return true;
        }
        std::optional<SkinPictureFile> drawn;
        if (!drawnBackground(kPanelBackground, theme_.bands, drawn)) {
            return false;
        }
        if (drawn) {
            theme_.background = std::move(*drawn);
        } else {
            // A transparent panel: the engine needs a picture to size the window by.
            std::optional<Bitmap> clear = Bitmap::create(1, 1);
            clear->setHasAlpha(true);
            theme_.background = pictureFile(*clear).value_or(SkinPictureFile{});
            theme_.bands = {};
        }
        return true;
    }

    bool overlay() {
        const std::string name = text(kPanelBackground, "Overlay");
        std::optional<LoadedPicture> image;
        // A missing Overlay key returns true; a refused picture returns false.
        if (name.empty() || !picture(name, ThemePart::Overlay, image)) {
            return name.empty();
        }
        // An undecodable SVG overlay is left out entirely.
        if (!image) {
            return true;
        }
        // Unknown Gravity names earn a notice and fall back to index 0. The index's remainder by 3
        // picks the column for place and its quotient the row.
        int alignment = 0;
        if (const std::string* gravity = ini_.find(kPanelBackground, "Gravity")) {
            auto named = std::find(kGravityNames.begin(), kGravityNames.end(), *gravity);
            if (named == kGravityNames.end()) {
                badValue(kPanelBackground, "Gravity", *gravity);
            } else {
                alignment = int(named - kGravityNames.begin());
            }
        }
        const int w = image->still.width(), h = image->still.height();
        // Fcitx 5 measures the offsets from the panel's edge (or middle) to the picture's near
        // side; the engine measures right and bottom placements inward to the picture's left
        // and top edges, and centred ones from the middle to them.
        auto place = [](int offset, int placement, int size) {
            // Placement 0 keeps the offset, 1 moves it back by half the size, and 2 adds the size.
            // For example, offset 5 on a 40-pixel picture gives 5, -15 or 45.
            return placement == 0 ? offset : placement == 1 ? offset - size / 2 : offset + size;
        };
        theme_.overlayAlignment = alignment;
        // Offsets may be negative down to -30000, unlike margins.
        theme_.overlayX =
            place(number(kPanelBackground, "OverlayOffsetX", -30000), alignment % 3, w);
        theme_.overlayY =
            place(number(kPanelBackground, "OverlayOffsetY", -30000), alignment / 3, h);
        theme_.overlay = SkinPictureFile{std::move(image->bytes), w, h};
        if (flag(kPanelBackground, "HideOverlayIfOversize") ||
            edges(std::string(kPanelBackground) + "/OverlayClipMargin") != Edges{}) {
            notice(ImportNoticeKind::OverlayClip, ThemePart::Overlay);
        }
        return true;
    }

    bool highlight() {
        // Read whether or not a picture is given, since the reach check below needs it.
        const Edges margin = edges(std::string(kPanelHighlight) + "/Margin");
        std::optional<LoadedPicture> image;
        if (const std::string name = text(kPanelHighlight, "Image"); !name.empty()) {
            if (!picture(name, ThemePart::Highlight, image)) {
                return false;
            }
        }
        if (image) {
            theme_.highlight = SkinPictureFile{std::move(image->bytes), image->still.width(),
                                               image->still.height()};
        } else if (!drawnBackground(kPanelHighlight, margin, theme_.highlight)) {
            return false;
        }
        const int g = kFocusPictureGrowth;
        // The engine grows the focused item by kFocusPictureGrowth on each side. A highlight
        // margin other than that on every side would reach differently, so it earns a notice.
        if (theme_.highlight && margin != Edges{g, g, g, g}) {
            notice(ImportNoticeKind::HighlightReach, ThemePart::Highlight, edgesText(margin));
        }
        return true;
    }

    // A page button's four-state strip.
    std::optional<SkinPictureFile> strip(const Bitmap& button) {
        const int w = button.width(), h = button.height();
        std::optional<Bitmap> out = Bitmap::create(4 * w, h);
        if (!out) {
            return std::nullopt;
        }
        out->setHasAlpha(true);
        for (int state = 0; state < 4; ++state) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t argb = button.argb(x, y);
                    // Each state scales alpha with rounding. An alpha of 255 gives 179 at the
                    // seven-tenths state and 77 at the three-tenths state.
                    const std::uint32_t alpha =
                        ((argb >> 24) * kButtonStateOpacity[state] + 5) / 10;
                    out->setArgb(state * w + x, y, alpha << 24 | (argb & 0xFFFFFF));
                }
            }
        }
        std::optional<SkinPictureFile> file = pictureFile(*out);
        if (file) {
            // The PNG is four states wide, but the recorded width is one state's, which is the
            // width wearButtons gives the button.
            file->width = w;
        }
        return file;
    }

    bool pageButtons() {
        const std::string prevName = text("InputPanel/PrevPage", "Image");
        const std::string nextName = text("InputPanel/NextPage", "Image");
        std::optional<LoadedPicture> prev, next;
        if ((!prevName.empty() && !picture(prevName, ThemePart::PrevPage, prev)) ||
            (!nextName.empty() && !picture(nextName, ThemePart::NextPage, next))) {
            return false;
        }
        // Both buttons are needed. When either is unnamed or an undecodable SVG, neither is kept.
        if (!prev || !next) {
            notice(ImportNoticeKind::NoPageButtons);
            return true;
        }
        for (const LoadedPicture* button : {&*prev, &*next}) {
            // Checked before drawing, since the strip is four times the button's width.
            if (4 * button->still.width() > kMaxPictureWidth) {
                return fail("a page button is " + std::to_string(button->still.width()) +
                            " pixels wide: the strip of its four states would be wider than the " +
                            std::to_string(kMaxPictureWidth) + " pixels the editor takes");
            }
        }
        theme_.prevPage = strip(prev->still);
        theme_.nextPage = strip(next->still);
        if (!theme_.prevPage || !theme_.nextPage) {
            return fail("cannot draw the page buttons");
        }
        if (const std::string* row = ini_.find(kInputPanel, "PageButtonAlignment")) {
            auto named = std::find(kButtonRows.begin(), kButtonRows.end(), *row);
            if (named != kButtonRows.end()) {
                // Row 0 is top, 1 centre, 2 bottom. An unknown name earns a notice and leaves
                // buttonRow as it was.
                theme_.buttonRow = int(named - kButtonRows.begin());
            } else {
                badValue(kInputPanel, "PageButtonAlignment", *row);
            }
        }
        return true;
    }

    void colours() {
        // Defaults: black text, white focused text, and comments in the text colour.
        const std::uint32_t normal = colour(kInputPanel, "NormalColor", 0x000000FF);
        theme_.normalColour = colorrefOf(normal);
        theme_.focusColour = colorrefOf(colour(kInputPanel, "HighlightCandidateColor", 0xFFFFFFFF));
        // Fcitx 5.0 draws comments in the candidates' colour; later versions may name theirs.
        theme_.commentColour = colorrefOf(colour(kInputPanel, "CandidateCommentColor", normal));
        const std::uint32_t marked = colour(kInputPanel, "HighlightColor", 0xFFFFFFFF);
        const std::uint32_t markedBackground =
            colour(kInputPanel, "HighlightBackgroundColor", 0xA5A5A5FF);
        // Alpha is shifted away, so only the RGB of HighlightColor is compared with the text
        // colour. A marking background that is not fully transparent also earns the notice.
        if ((marked >> 8) != (normal >> 8) || (markedBackground & 0xFF) != 0) {
            char detail[40];
            // Two #rrggbbaa values and a separator need 22 bytes, well inside the buffer.
            std::snprintf(detail, sizeof detail, "#%08x / #%08x", marked, markedBackground);
            notice(ImportNoticeKind::PinyinMarking, ThemePart::Background, detail);
        }
    }

    void listWhatIsLeftOut() {
        // Blur is noted when it is switched on or when it has a margin.
        if (flag(kInputPanel, "EnableBlur") || edges("InputPanel/BlurMargin") != Edges{}) {
            notice(ImportNoticeKind::Blur);
        }
        if (const Edges shadow = edges("InputPanel/ShadowMargin"); shadow != Edges{}) {
            notice(ImportNoticeKind::ShadowMargin, ThemePart::Background, edgesText(shadow));
        }
        if (ini_.hasSectionUnder("Menu")) {
            notice(ImportNoticeKind::Menu);
        }
    }

    const fs::path& folder_;
    const IniFile& ini_;
    ImportedTheme theme_;
    std::string why_;
};

// The bytes go into the slot's picture, and the slot is marked as included.
void adoptPicture(SkinDocument& document, int slot, const std::vector<std::uint8_t>& bytes) {
    document.pictures[std::size_t(slot)].adopt(bytes);
    document.pictureIncluded[slot] = 1;
}

void wearText(TextElement& element, const ImportedTheme& theme, const Edges& margins) {
    // Negative margins become 0, and margins above 65535 become 65535.
    element.marginLeft = std::uint16_t(std::clamp(margins.left, 0, 0xFFFF));
    element.marginTop = std::uint16_t(std::clamp(margins.top, 0, 0xFFFF));
    element.marginRight = std::uint16_t(std::clamp(margins.right, 0, 0xFFFF));
    element.marginBottom = std::uint16_t(std::clamp(margins.bottom, 0, 0xFFFF));
    const std::u16string face = utf8ToUtf16(theme.fontFamily);
    // Both font fields get the same face and the same pixel size.
    setFixedText(element.cnFont, face);
    setFixedText(element.enFont, face);
    element.cnFontSize = element.enFontSize = theme.fontPixels;
    element.bold = theme.bold ? 1 : 0;
    element.colour = theme.normalColour;
}

StretchSpec bandsOf(const ImportedTheme& theme) {
    auto band = [](int v) { return std::uint16_t(std::clamp(v, 0, 0xFFFF)); };
    const Edges& b = theme.bands;
    // StretchSpec lists top, bottom, left, right after a first field of 0, unlike Edges' left,
    // top, right, bottom order.
    return {0, band(b.top), band(b.bottom), band(b.left), band(b.right)};
}

// The page buttons at the right of the window, the next one outermost, in the theme's row.
void wearButtons(ButtonElement& prev, ButtonElement& next, const ImportedTheme& theme) {
    // A theme without both strips leaves the document's own buttons untouched.
    if (!theme.prevPage || !theme.nextPage) {
        return;
    }
    const int row = theme.buttonRow;
    const Edges& c = theme.content;
    // The engine measures a right placement inward to the button's left edge, a bottom one
    // upward to its top edge, a middle one from the middle to its top edge.
    auto y = [&](int height) {
        // Bottom example: content bottom 8 and a 20-pixel button give 28, measured upward from the
        // bottom to the button's top edge.
        return row == 0 ? c.top : row == 1 ? -height / 2 : c.bottom + height;
    };
    auto wear = [&](ButtonElement& button, const SkinPictureFile& strip, int slot, int x) {
        button.alignment = kTopRight + 3 * row;
        button.x = std::int16_t(x);
        button.y = std::int16_t(y(strip.height));
        button.width = std::uint16_t(strip.width);
        button.height = std::uint16_t(strip.height);
        button.picture = slot;
    };
    // With content right 10 and two 16-pixel buttons, next sits at 26 and prev at 42, each
    // measured inward to its left edge. Slots 16 and 17 match the ones applyFcitxTheme fills.
    wear(next, *theme.nextPage, 16, c.right + theme.nextPage->width);
    wear(prev, *theme.prevPage, 17, c.right + theme.nextPage->width + theme.prevPage->width);
}

void wearOverlay(SkinDocument& document, ImageElement& element, int slot,
                 const ImportedTheme& theme) {
    // Without an overlay the element is left as the new skin has it.
    if (!theme.overlay) {
        return;
    }
    element.alignment = theme.overlayAlignment;
    element.x = std::int16_t(theme.overlayX);
    element.y = std::int16_t(theme.overlayY);
    element.width = std::uint16_t(theme.overlay->width);
    element.height = std::uint16_t(theme.overlay->height);
    element.picture = slot;
    adoptPicture(document, slot, theme.overlay->bytes);
}

}  // namespace

std::optional<ImportedTheme> readFcitxTheme(const fs::path& folder, const ImportOptions& options,
                                            std::string* why) {
    const fs::path conf = folder / "theme.conf";
    std::error_code error;
    // A folder without a regular theme.conf is refused before anything is read.
    if (!fs::is_regular_file(conf, error)) {
        refuse(why, folder.string() + " has no theme.conf: it is not a Fcitx 5 theme folder");
        return std::nullopt;
    }
    // A file above kConfLimit fails to read and is refused here.
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(conf, kConfLimit);
    if (!bytes) {
        refuse(why, conf.string() + " cannot be read, or is larger than a theme.conf can be");
        return std::nullopt;
    }
    std::string reason;
    std::optional<IniFile> ini = IniFile::parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
        defaultFcitxVersion(), &reason);
    if (!ini) {
        refuse(why, conf.string() + ": " + reason);
        return std::nullopt;
    }
    return ThemeReader(folder, *ini).read(options, why);
}

void applyFcitxTheme(const ImportedTheme& theme, SkinDocument& document) {
    // Everything the theme does not set keeps the new skin's defaults.
    document.resetToNewSkin();
    // Stamped as a save from the information page stamps it, so that the skin opens again.
    const SkinInfoFields fields{utf8ToUtf16(theme.name), utf8ToUtf16(theme.author), u"",
                                utf8ToUtf16(theme.description)};
    applySkinInfo(document.header, fields, EmailRule::OptionalWhenEmpty);
    storeDigest(document.header.skinId, makeSkinId(fields.name, fields.author));

    // The same background bytes go into each of slots 9 to 14.
    for (int slot = 9; slot <= 14; ++slot) {
        adoptPicture(document, slot, theme.background.bytes);
    }
    if (theme.highlight) {
        adoptPicture(document, kFocusPictureSlot, theme.highlight->bytes);
    }
    // Next goes to slot 16 and prev to 17, as wearButtons points them.
    if (theme.prevPage && theme.nextPage) {
        adoptPicture(document, 16, theme.nextPage->bytes);
        adoptPicture(document, 17, theme.prevPage->bytes);
    }
    const Edges& c = theme.content;
    const Edges& t = theme.text;
    // Fcitx 5 puts ContentMargin around everything and TextMargin around each text: the pinyin
    // string and the candidates start at their sum, and the two lines are TextMargin's bottom
    // and top apart. The candidates end before the page buttons at the right (the theme's, or
    // the skin's own when it has none).
    const Edges pinyinInCombined{c.left + t.left, c.top + t.top, c.right + t.right, t.bottom};
    const Edges pinyinAlone{c.left + t.left, c.top + t.top, c.right + t.right, c.bottom + t.bottom};
    auto candidates = [&](bool combined, const ButtonElement& prev, const ButtonElement& next) {
        // A button at the right is measured inward from the right edge to its left edge.
        auto reach = [](const ButtonElement& b) { return b.alignment % 3 == 2 ? int(b.x) : 0; };
        // With content right 10, text right 2 and prev at 42, the candidates' right margin is 44,
        // so they end before the buttons.
        return Edges{c.left + t.left, combined ? t.top : c.top + t.top,
                     t.right + std::max({c.right, reach(prev), reach(next)}), c.bottom + t.bottom};
    };
    const StretchSpec bands = bandsOf(theme);

    // Each window's first custom picture gets its own slot, so the overlay bytes are adopted once
    // per slot.
    const int firstCustom[2] = {26, 31};
    ComboSection* combined[2] = {&document.comboH, &document.comboV};
    for (int k = 0; k < 2; ++k) {
        ComboSection& w = *combined[k];
        w.header.stretch = bands;
        w.header.cursorColour = theme.normalColour;
        w.header.focusColour = theme.focusColour;
        w.header.auxColour = theme.commentColour;
        // Buttons are placed before the candidates' margins are set, because those margins read
        // the buttons' places.
        wearButtons(w.prevPageButton, w.nextPageButton, theme);
        wearText(w.compText, theme, pinyinInCombined);
        wearText(w.candText, theme, candidates(true, w.prevPageButton, w.nextPageButton));
        wearOverlay(document, w.customPictures[0], firstCustom[k], theme);
    }
    const int firstPaneCustom[2][2] = {{36, 41}, {46, 51}};
    SplitSection* split[2] = {&document.splitH, &document.splitV};
    for (int k = 0; k < 2; ++k) {
        SplitSection& w = *split[k];
        w.header.compStretch = bands;
        w.header.candStretch = bands;
        w.header.cursorColour = theme.normalColour;
        w.header.focusColour = theme.focusColour;
        w.header.auxColour = theme.commentColour;
        wearButtons(w.prevPageButton, w.nextPageButton, theme);
        wearText(w.compText, theme, pinyinAlone);
        wearText(w.candText, theme, candidates(false, w.prevPageButton, w.nextPageButton));
        wearOverlay(document, w.compCustomPictures[0], firstPaneCustom[k][0], theme);
        wearOverlay(document, w.candCustomPictures[0], firstPaneCustom[k][1], theme);
    }

    // Read after the loops, so the font face copied below is the one wearText has just set.
    const TextElement& cand = document.comboH.candText;
    // The colour settings keep only the low 24 bits of the COLORREF.
    document.colourSettings[0].colour = theme.normalColour & 0xFFFFFF;
    document.colourSettings[1].colour = theme.normalColour & 0xFFFFFF;
    document.colourSettings[2].colour = theme.normalColour & 0xFFFFFF;
    document.colourSettings[3].colour = theme.focusColour & 0xFFFFFF;
    for (int n : {0, 1, 3}) {
        FontSetting& setting = document.fontSettings[n];
        std::copy(std::begin(cand.cnFont), std::end(cand.cnFont), setting.face);
        setting.size = theme.fontPixels;
    }
    // Runs after every element, picture and setting has been set.
    document.layOut();
}

std::optional<fs::path> userClassicUiConf() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise HOME/.config is used.
    // When neither is set the result is empty, and the font falls back to Fcitx's own default.
    if (config != nullptr && *config == '/') {
        return fs::path(config) / "fcitx5" / "conf" / "classicui.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return fs::path(home) / ".config" / "fcitx5" / "conf" / "classicui.conf";
    }
    return std::nullopt;
}

}  // namespace tandel::fcitx
