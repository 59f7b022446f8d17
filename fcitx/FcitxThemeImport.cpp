#include "FcitxThemeImport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CandidateControls.h"
#include "ClassicUiConf.h"
#include "Codecs.h"
#include "FaceAliases.h"
#include "FontDescription.h"
#include "PictureLimits.h"
#include "Refusal.h"
#include "SkinDocument.h"
#include "SkinInfo.h"
#include "SkinSignature.h"
#include "TextCodec.h"
#include "ThemeConfig.h"
#include "ThemeKeeping.h"
#include "ThemeSchema.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;

// The page buttons' states in their strip, as Fcitx 5 shows them: normal, mouse over at 70 %
// opacity, pressed as normal, unavailable at 30 %, in tenths.
constexpr int kButtonStateOpacity[4] = {10, 7, 10, 3};

// An Rgba as the skin's opaque COLORREF.
std::uint32_t colorrefOf(Rgba c) {
    return 0xFF000000u | c.r | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
}

std::uint32_t argbOf(Rgba c) {
    return std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

std::string edgesText(const Edges& e) {
    return std::to_string(e.left) + ", " + std::to_string(e.top) + ", " + std::to_string(e.right) +
           ", " + std::to_string(e.bottom);
}

// The skin face that stands for a family: the first Windows face the family stands in for
// best (as the export names a face's family), else the family itself.
std::string skinFaceOf(const std::string& family) {
    for (const FaceAlias& alias : faceAliases()) {
        if (alias.families[0] == family) {
            return std::string(alias.face);
        }
    }
    return family;
}

struct LoadedPicture {
    std::vector<std::uint8_t> bytes;
    Bitmap still;
};

std::optional<SkinPictureFile> pictureFile(const Bitmap& picture) {
    std::optional<std::vector<std::uint8_t>> png = encodePng(picture);
    if (!png) {
        return std::nullopt;
    }
    return SkinPictureFile{std::move(*png), picture.width(), picture.height()};
}

// Reads the theme's values into an ImportedTheme; the first refusal stops it.
class ThemeReader {
public:
    ThemeReader(const ThemeFiles& files, const ThemeConfig& config, std::string conf,
                bool hasMenu)
        : files_(files), config_(config), panel_(config.inputPanel), hasMenu_(hasMenu) {
        theme_.conf = std::move(conf);
    }

    std::optional<ImportedTheme> read(const ImportOptions& options, std::string* why) {
        metadata();
        keepPictures();
        if (!font(options) || !background() || !overlay() || !highlight() || !pageButtons()) {
            refuse(why, why_);
            return std::nullopt;
        }
        theme_.content = panel_.contentMargin;
        theme_.text = panel_.textMargin;
        if (const int gap = theme_.text.left + theme_.text.right; gap != kCandidateRowGap) {
            notice(ImportNoticeKind::CandidateGap, ThemePart::Background, std::to_string(gap));
        }
        colours();
        listWhatIsLeftOut();
        for (const RefusedValue& refused : config_.refused) {
            notice(ImportNoticeKind::BadValue, ThemePart::Background,
                   refused.path + "=" + refused.value);
        }
        return std::move(theme_);
    }

private:
    bool fail(std::string reason) {
        why_ = std::move(reason);
        return false;
    }

    void notice(ImportNoticeKind kind, ThemePart part = ThemePart::Background,
                std::string detail = {}) {
        theme_.notices.push_back({kind, part, std::move(detail)});
    }

    // text cut to what the skin's field holds (units UTF-16 units less the terminator, with
    // line breaks as CR LF), with a notice when it is cut.
    std::string fitted(const std::string& text, std::size_t units, const char* key) {
        std::u16string wide = withCrLf(utf8ToUtf16(text));
        if (wide.size() <= units) {
            return text;
        }
        wide.resize(units);
        if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) {
            wide.pop_back();  // half of a character
        }
        notice(ImportNoticeKind::TextCut, ThemePart::Background, key);
        return utf16ToUtf8(wide);
    }

    // The skin needs a name and an author: the folder's name and Fcitx's stand in. A NUL ends
    // a text, as Fcitx's C strings end there.
    void metadata() {
        const ThemeMetadata& m = config_.metadata;
        std::string name = cutAtNul(m.name.in("zh_CN"));
        if (name.empty()) {
            name = cutAtNul(files_.label());
        }
        const std::string author = cutAtNul(m.author);
        theme_.name = fitted(name.empty() ? "Fcitx5" : name, 31, "Name");
        theme_.author = fitted(author.empty() ? "Fcitx5" : author, 31, "Author");
        theme_.description = fitted(cutAtNul(m.description.in("zh_CN")), 127, "Description");
    }

    static std::string cutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

    // Every picture theme.conf names, kept as it is for the export; one that cannot be read is
    // left out here and refused below only when the skin needs it.
    void keepPictures() {
        for (const std::string& name : pictureNames(config_)) {
            std::optional<std::vector<std::uint8_t>> bytes =
                files_.read(name, kThemePictureLimit, nullptr);
            if (bytes && std::none_of(theme_.files.begin(), theme_.files.end(),
                                      [&](const ThemeFile& f) { return f.name == name; })) {
                theme_.files.push_back({name, std::move(*bytes)});
            }
        }
    }

    // The font Fcitx 5 draws with: the caller's, the user's classicui.conf, Fcitx's.
    bool font(const ImportOptions& options) {
        std::optional<ReadFont> font;
        if (options.font) {
            font = readFontDescription(*options.font);
            if (!font) {
                return fail(
                    "the font \"" + *options.font +
                    "\" is not a font description that ends in a size, such as \"Sans 12\"");
            }
        }
        if (!font) {
            font = classicUiFont(options);
        }
        if (!font) {
            font = readFontDescription(kDefaultPanelFont);
        }
        theme_.fontFamily = skinFaceOf(font->family.empty() ? "Sans" : font->family);
        theme_.fontPixels = font->pixels;
        theme_.bold = font->bold;
        return true;
    }

    static std::optional<ReadFont> classicUiFont(const ImportOptions& options) {
        const std::optional<fs::path> conf =
            options.classicUiConf ? options.classicUiConf : classicUiConfPath();
        const std::optional<std::string> font =
            conf ? fcitx::classicUiFont(*conf, options.version) : std::nullopt;
        return font ? readFontDescription(*font) : std::nullopt;
    }

    // The picture the theme names, read and checked; false when it refuses the theme, and an
    // empty picture (with a notice) for one Fcitx reads but the editor cannot.
    bool picture(const std::string& name, ThemePart part, std::optional<LoadedPicture>& out) {
        std::string reason;
        std::optional<std::vector<std::uint8_t>> bytes =
            files_.read(name, kThemePictureLimit, &reason);
        if (!bytes) {
            return fail("the picture " + name + " cannot be read: " + reason);
        }
        DecodedImage decoded;
        if (!decodeImage(*bytes, decoded, &reason)) {
            std::string extension = fs::path(name.substr(0, name.find('\0'))).extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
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
    bool drawnBackground(const BackgroundConfig& config, const char* what,
                         std::optional<SkinPictureFile>& out) {
        const Edges& margin = config.margin;
        const int across = margin.left + margin.right, down = margin.top + margin.bottom;
        const long long width = across + std::max(across, 20), height = down + std::max(down, 20);
        if (width > kMaxPictureWidth || height > kMaxPictureHeight) {
            return fail(std::string(what) + "'s margins make a picture of " +
                        std::to_string(width) + " x " + std::to_string(height) +
                        " pixels, larger than the editor takes");
        }
        const int border = std::min({config.borderWidth, margin.left, margin.right, margin.top,
                                     margin.bottom});
        if (config.colour.a == 0 && (border == 0 || config.borderColour.a == 0)) {
            out.reset();
            return true;
        }
        std::optional<Bitmap> drawn = Bitmap::create(int(width), int(height));
        if (!drawn) {
            return fail(std::string("cannot draw ") + what);
        }
        drawn->setHasAlpha(true);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside =
                    x >= border && y >= border && x < width - border && y < height - border;
                drawn->setArgb(x, y, argbOf(inside ? config.colour : config.borderColour));
            }
        }
        out = pictureFile(*drawn);
        return out.has_value() || fail(std::string("cannot encode the picture of ") + what);
    }

    bool background() {
        const BackgroundConfig& b = panel_.background;
        theme_.bands = b.margin;
        std::optional<LoadedPicture> image;
        if (!b.image.empty() && !picture(b.image, ThemePart::Background, image)) {
            return false;
        }
        if (image) {
            theme_.background = {std::move(image->bytes), image->still.width(),
                                 image->still.height()};
            return true;
        }
        std::optional<SkinPictureFile> drawn;
        if (!drawnBackground(b, "the background", drawn)) {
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

    // The overlay as Fcitx 5 draws it: placed by its gravity and offsets, and cut where it
    // reaches out of the panel on the sides it is placed from (the far sides depend on the
    // window's size, which the skin keeps growing to the content).
    bool overlay() {
        const BackgroundConfig& b = panel_.background;
        std::optional<LoadedPicture> image;
        if (b.overlay.empty() || !picture(b.overlay, ThemePart::Overlay, image)) {
            return b.overlay.empty();
        }
        if (!image) {
            return true;
        }
        const int column = b.gravity % 3, row = b.gravity / 3;
        int w = image->still.width(), h = image->still.height();
        long long offsetX = b.overlayOffsetX, offsetY = b.overlayOffsetY;
        // How far the picture reaches beyond the window it needs: refused beyond the largest.
        auto reach = [](int placement, long long offset, int size) {
            return placement == 1 ? 2 * std::abs(offset) + size : std::abs(offset) + size;
        };
        if (reach(column, offsetX, w) > kMaxPictureWidth ||
            reach(row, offsetY, h) > kMaxPictureHeight) {
            return fail("the overlay " + b.overlay + " is placed " + std::to_string(offsetX) +
                        ", " + std::to_string(offsetY) +
                        " pixels from the panel: the window would be larger than " +
                        std::to_string(kMaxPictureWidth) + " x " +
                        std::to_string(kMaxPictureHeight) + " pixels");
        }
        // The part Fcitx cuts: before the clip margin on a side the offset counts from.
        const Edges& clip = b.overlayClipMargin;
        Edges cut;
        if (column == 0) {
            cut.left = int(std::clamp<long long>(clip.left - offsetX, 0, w));
        } else if (column == 2) {
            cut.right = int(std::clamp<long long>(clip.right - offsetX, 0, w));
        }
        if (row == 0) {
            cut.top = int(std::clamp<long long>(clip.top - offsetY, 0, h));
        } else if (row == 2) {
            cut.bottom = int(std::clamp<long long>(clip.bottom - offsetY, 0, h));
        }
        if (cut != Edges{}) {
            notice(ImportNoticeKind::OverlayCut, ThemePart::Overlay, edgesText(cut));
            w -= cut.left + cut.right;
            h -= cut.top + cut.bottom;
            if (w <= 0 || h <= 0) {
                return true;
            }
            std::optional<Bitmap> kept = Bitmap::create(w, h);
            if (!kept) {
                return fail("cannot cut the overlay");
            }
            kept->setHasAlpha(true);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    kept->setArgb(x, y, image->still.argb(x + cut.left, y + cut.top));
                }
            }
            std::optional<std::vector<std::uint8_t>> png = encodePng(*kept);
            if (!png) {
                return fail("cannot encode the overlay");
            }
            image->bytes = std::move(*png);
            // What is left stays where it was.
            offsetX += cut.left + cut.right;
            offsetY += cut.top + cut.bottom;
        }
        // Fcitx 5 measures the offsets from the panel's edge (or middle) to the picture's near
        // side; the engine measures right and bottom placements inward to the picture's left
        // and top edges, and centred ones from the middle to them.
        auto place = [](long long offset, int placement, int size) {
            return int(placement == 0 ? offset : placement == 1 ? offset - size / 2 : offset + size);
        };
        theme_.overlayAlignment = b.gravity;
        theme_.overlayX = place(offsetX, column, w);
        theme_.overlayY = place(offsetY, row, h);
        theme_.overlay = SkinPictureFile{std::move(image->bytes), w, h};
        if (b.hideOverlayIfOversize || clip != Edges{}) {
            notice(ImportNoticeKind::OverlayClip, ThemePart::Overlay);
        }
        return true;
    }

    bool highlight() {
        const BackgroundConfig& h = panel_.highlight;
        std::optional<LoadedPicture> image;
        if (!h.image.empty() && !picture(h.image, ThemePart::Highlight, image)) {
            return false;
        }
        if (image) {
            theme_.highlight = SkinPictureFile{std::move(image->bytes), image->still.width(),
                                               image->still.height()};
        } else if (!drawnBackground(h, "the highlight", theme_.highlight)) {
            return false;
        }
        const int g = kFocusPictureGrowth;
        if (theme_.highlight && h.margin != Edges{g, g, g, g}) {
            notice(ImportNoticeKind::HighlightReach, ThemePart::Highlight, edgesText(h.margin));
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
                    const std::uint32_t alpha =
                        ((argb >> 24) * kButtonStateOpacity[state] + 5) / 10;
                    out->setArgb(state * w + x, y, alpha << 24 | (argb & 0xFFFFFF));
                }
            }
        }
        std::optional<SkinPictureFile> file = pictureFile(*out);
        if (file) {
            file->width = w;
        }
        return file;
    }

    // Fcitx 5 shows page buttons only when both pictures load; the skin then has them too.
    bool pageButtons() {
        const std::string& prevName = panel_.prev.image;
        const std::string& nextName = panel_.next.image;
        std::optional<LoadedPicture> prev, next;
        if ((!prevName.empty() && !picture(prevName, ThemePart::PrevPage, prev)) ||
            (!nextName.empty() && !picture(nextName, ThemePart::NextPage, next))) {
            return false;
        }
        if (!prev || !next) {
            if (prev || next) {
                notice(ImportNoticeKind::OnePageButton);
            }
            return true;
        }
        for (const LoadedPicture* button : {&*prev, &*next}) {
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
        // The skin's rows on the window's right side; the first and the last candidate's rows of
        // Fcitx 5.1 are the top and the bottom ones in a single row of candidates.
        constexpr int kRows[5] = {0, 0, 1, 2, 2};
        theme_.buttonRow = kRows[int(panel_.pageButtonAlignment)];
        return true;
    }

    void colours() {
        theme_.normalColour = colorrefOf(panel_.normalColour);
        theme_.focusColour = colorrefOf(panel_.highlightCandidateColour);
        // Fcitx 5.0 draws comments in the candidates' colour; 5.1 may name theirs.
        theme_.commentColour =
            colorrefOf(panel_.candidateCommentColour.value_or(panel_.normalColour));
        const Rgba marked = panel_.highlightColour, markedBackground =
                                                         panel_.highlightBackgroundColour;
        const Rgba normal = panel_.normalColour;
        if (Rgba{marked.r, marked.g, marked.b, 255} != Rgba{normal.r, normal.g, normal.b, 255} ||
            markedBackground.a != 0) {
            notice(ImportNoticeKind::PinyinMarking, ThemePart::Background,
                   fcitxColourText(marked) + " / " + fcitxColourText(markedBackground));
        }
    }

    void listWhatIsLeftOut() {
        if (panel_.enableBlur || panel_.blurMargin != Edges{}) {
            notice(ImportNoticeKind::Blur);
        }
        if (panel_.shadowMargin != Edges{}) {
            notice(ImportNoticeKind::ShadowMargin, ThemePart::Background,
                   edgesText(panel_.shadowMargin));
        }
        if (hasMenu_) {
            notice(ImportNoticeKind::Menu);
        }
    }

    const ThemeFiles& files_;
    const ThemeConfig& config_;
    const InputPanelConfig& panel_;
    const bool hasMenu_;
    ImportedTheme theme_;
    std::string why_;
};

void adoptPicture(SkinDocument& document, int slot, const std::vector<std::uint8_t>& bytes) {
    document.pictures[std::size_t(slot)].adopt(bytes);
    document.pictureIncluded[slot] = 1;
}

void wearText(TextElement& element, const ImportedTheme& theme, const Edges& margins) {
    element.marginLeft = std::uint16_t(std::clamp(margins.left, 0, 0xFFFF));
    element.marginTop = std::uint16_t(std::clamp(margins.top, 0, 0xFFFF));
    element.marginRight = std::uint16_t(std::clamp(margins.right, 0, 0xFFFF));
    element.marginBottom = std::uint16_t(std::clamp(margins.bottom, 0, 0xFFFF));
    const std::u16string face = utf8ToUtf16(theme.fontFamily);
    setFixedText(element.cnFont, face);
    setFixedText(element.enFont, face);
    element.cnFontSize = element.enFontSize = theme.fontPixels;
    element.bold = theme.bold ? 1 : 0;
    element.colour = theme.normalColour;
}

StretchSpec bandsOf(const ImportedTheme& theme) {
    auto band = [](int v) { return std::uint16_t(std::clamp(v, 0, 0xFFFF)); };
    const Edges& b = theme.bands;
    return {0, band(b.top), band(b.bottom), band(b.left), band(b.right)};
}

// The page buttons at the right of the window, the next one outermost, in the theme's row; a
// theme without them leaves the skin without them (no size, no picture).
void wearButtons(ButtonElement& prev, ButtonElement& next, const ImportedTheme& theme) {
    if (!theme.prevPage || !theme.nextPage) {
        for (ButtonElement* button : {&prev, &next}) {
            button->width = button->height = 0;
            button->picture = kNoPicture;
        }
        return;
    }
    const int row = theme.buttonRow;
    const Edges& c = theme.content;
    // The engine measures a right placement inward to the button's left edge, a bottom one
    // upward to its top edge, a middle one from the middle to its top edge.
    auto y = [&](int height) {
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
    wear(next, *theme.nextPage, 16, c.right + theme.nextPage->width);
    wear(prev, *theme.prevPage, 17, c.right + theme.nextPage->width + theme.prevPage->width);
}

void wearOverlay(SkinDocument& document, ImageElement& element, int slot,
                 const ImportedTheme& theme) {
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

std::optional<ImportedTheme> readFcitxTheme(const ThemeFiles& files, const ImportOptions& options,
                                            std::string* why) {
    std::string reason;
    std::optional<std::vector<std::uint8_t>> bytes =
        files.read("theme.conf", kThemeConfLimit, &reason);
    if (!bytes) {
        refuse(why, files.label() + " has no theme.conf that can be read (" + reason +
                        "): it is not a Fcitx 5 theme folder");
        return std::nullopt;
    }
    std::string text(textOf(*bytes));
    std::optional<IniFile> ini = IniFile::parse(text, options.version, &reason);
    if (!ini) {
        refuse(why, files.label() + "/theme.conf: " + reason);
        return std::nullopt;
    }
    const ThemeConfig config = readThemeConfig(*ini, options.version);
    return ThemeReader(files, config, std::move(text), ini->hasSectionUnder("Menu"))
        .read(options, why);
}

std::optional<ImportedTheme> readFcitxTheme(const fs::path& folder, const ImportOptions& options,
                                            std::string* why) {
    return readFcitxTheme(FolderThemeFiles(folder), options, why);
}

void applyFcitxTheme(const ImportedTheme& theme, SkinDocument& document) {
    document.resetToNewSkin();
    // Stamped as a save from the information page stamps it, so that the skin opens again.
    const SkinInfoFields fields{utf8ToUtf16(theme.name), utf8ToUtf16(theme.author), u"",
                                utf8ToUtf16(theme.description)};
    applySkinInfo(document.header, fields, EmailRule::OptionalWhenEmpty);
    storeDigest(document.header.skinId, makeSkinId(fields.name, fields.author));

    for (int slot = 9; slot <= 14; ++slot) {
        adoptPicture(document, slot, theme.background.bytes);
    }
    if (theme.highlight) {
        adoptPicture(document, kFocusPictureSlot, theme.highlight->bytes);
    }
    if (theme.prevPage && theme.nextPage) {
        adoptPicture(document, 16, theme.nextPage->bytes);
        adoptPicture(document, 17, theme.prevPage->bytes);
    }
    const Edges& c = theme.content;
    const Edges& t = theme.text;
    // Fcitx 5 puts ContentMargin around everything and TextMargin around each text: the pinyin
    // string and the candidates start at their sum, and the two lines are TextMargin's bottom
    // and top apart. The candidates end before the page buttons at the right, when there are.
    const Edges pinyinInCombined{c.left + t.left, c.top + t.top, c.right + t.right, t.bottom};
    const Edges pinyinAlone{c.left + t.left, c.top + t.top, c.right + t.right, c.bottom + t.bottom};
    auto candidates = [&](bool combined, const ButtonElement& prev, const ButtonElement& next) {
        // A button at the right is measured inward from the right edge to its left edge.
        auto reach = [](const ButtonElement& b) {
            return b.alignment % 3 == 2 && b.width != 0 ? int(b.x) : 0;
        };
        return Edges{c.left + t.left, combined ? t.top : c.top + t.top,
                     t.right + std::max({c.right, reach(prev), reach(next)}), c.bottom + t.bottom};
    };
    const StretchSpec bands = bandsOf(theme);

    const int firstCustom[2] = {26, 31};
    ComboSection* combined[2] = {&document.comboH, &document.comboV};
    for (int k = 0; k < 2; ++k) {
        ComboSection& w = *combined[k];
        w.header.stretch = bands;
        w.header.cursorColour = theme.normalColour;
        w.header.focusColour = theme.focusColour;
        w.header.auxColour = theme.commentColour;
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

    const TextElement& cand = document.comboH.candText;
    document.colourSettings[0].colour = theme.normalColour & 0xFFFFFF;
    document.colourSettings[1].colour = theme.normalColour & 0xFFFFFF;
    document.colourSettings[2].colour = theme.normalColour & 0xFFFFFF;
    document.colourSettings[3].colour = theme.focusColour & 0xFFFFFF;
    for (int n : {0, 1, 3}) {
        FontSetting& setting = document.fontSettings[n];
        std::copy(std::begin(cand.cnFont), std::end(cand.cnFont), setting.face);
        setting.size = theme.fontPixels;
    }
    document.layOut();
    keepTheme(theme.conf, theme.files, document);
}

}  // namespace tandel::fcitx
