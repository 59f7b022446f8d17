#include "TextSystem.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Bitmap.h"
#include "DrawText.h"
#include "FaceAliases.h"
#include "RowCompositing.h"
#include "TextCodec.h"

namespace tandel {
namespace {

// What a height of 0 (GDI's "default size") gives, and a bound that keeps hostile skins from
// asking for glyphs larger than any picture the engine draws.
constexpr int kDefaultEmHeight = 12;
constexpr int kMaxEmHeight = 1024;
// GDI's font mapper gives a face that is neither installed nor aliased the Chinese system
// face; doing the same keeps such skins looking alike on every machine.
constexpr const char* kSystemFace = "宋体";
// Fonts kept for reuse; skins use a handful, so reaching this means something churns through fonts.
constexpr std::size_t kMaxCachedFonts = 256;

using ConfigPtr = std::unique_ptr<FcConfig, FreeWith<&FcConfigDestroy>>;
using FontMapPtr = std::unique_ptr<PangoFontMap, FreeWith<&g_object_unref>>;
using ContextPtr = std::unique_ptr<PangoContext, FreeWith<&g_object_unref>>;
using MetricsPtr = std::unique_ptr<PangoFontMetrics, FreeWith<&pango_font_metrics_unref>>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FreeWith<&cairo_font_options_destroy>>;
using AttributesPtr = std::unique_ptr<PangoAttrList, FreeWith<&pango_attr_list_unref>>;

bool parseRules(FcConfig* config, const std::string& xml) {
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                          FcTrue) == FcTrue;
}

// The system's configuration (a null name loads the default fonts.conf) between the
// program's two rule sets, so the face aliases run first and the rendering rules last.
ConfigPtr loadConfig() {
    ConfigPtr config(FcConfigCreate());
    if (!config || !parseRules(config.get(), faceAliasRules()) ||
        FcConfigParseAndLoad(config.get(), nullptr, FcTrue) != FcTrue ||
        !parseRules(config.get(), renderingRules()) || FcConfigBuildFonts(config.get()) != FcTrue) {
        return nullptr;
    }
    return config;
}

// A family name as fontconfig compares them: ASCII letters folded, spaces dropped.
std::string familyKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c != ' ') {
            key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
    }
    return key;
}

class TextSystem {
public:
    TextSystem() : config_(loadConfig()) {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (map != nullptr && config_ && PANGO_IS_FC_FONT_MAP(map)) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config_.get());
        } else {
            config_.reset();
            if (map == nullptr) {
                map = pango_cairo_font_map_new();
            }
        }
        fontMap_.reset(map);
        contexts_[0] = makeContext(CAIRO_ANTIALIAS_GRAY);
        contexts_[1] = makeContext(CAIRO_ANTIALIAS_NONE);
    }

    PangoContext* context(Antialias antialias = Antialias::Grey) const {
        return contexts_[antialias == Antialias::None ? 1 : 0].get();
    }
    FcConfig* config() const { return config_.get(); }

    std::shared_ptr<const FontData> font(const LogicalFont& logical) {
        auto found = fonts_.find(logical);
        if (found != fonts_.end()) {
            return found->second;
        }
        if (fonts_.size() >= kMaxCachedFonts) {
            fonts_.clear();
        }
        auto data = resolve(logical);
        fonts_.emplace(logical, data);
        return data;
    }

private:
    ContextPtr makeContext(cairo_antialias_t antialias) const {
        ContextPtr context(pango_font_map_create_context(fontMap_.get()));
        // The input method is Chinese: Han characters take their simplified-Chinese forms
        // and fallback prefers fonts made for it, whatever the desktop's locale.
        pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
        FontOptionsPtr options(cairo_font_options_create());
        cairo_font_options_set_antialias(options.get(), antialias);
        // Whole-pixel metrics: widths add up per character as the engine measures them.
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context.get(), options.get());
        return context;
    }

    struct Metrics {
        int ascent = 0;
        int descent = 0;
        int cell() const { return ascent + descent; }
    };

    Metrics metricsAt(PangoFontDescription* description, int emHeight) const {
        pango_font_description_set_absolute_size(description, double(emHeight) * PANGO_SCALE);
        PangoFontPtr font(pango_context_load_font(context(), description));
        if (!font) {
            return {emHeight, 0};
        }
        MetricsPtr metrics(pango_font_get_metrics(font.get(), nullptr));
        return {PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get())),
                PANGO_PIXELS(pango_font_metrics_get_descent(metrics.get()))};
    }

    // The largest em height whose cell fits the asked cell height. The ratio of a large size
    // gives the estimate; hinted metrics round per size, so a step or two corrects it.
    int emForCell(PangoFontDescription* description, int cell) const {
        constexpr int kProbe = 1000;
        const int probeCell = metricsAt(description, kProbe).cell();
        if (probeCell <= 0) {
            return cell;
        }
        int em = std::clamp(int(std::lround(double(cell) * kProbe / probeCell)), 1, kMaxEmHeight);
        for (int step = 0; step < 8 && em > 1 && metricsAt(description, em).cell() > cell; ++step) {
            --em;
        }
        for (int step = 0;
             step < 8 && em < kMaxEmHeight && metricsAt(description, em + 1).cell() <= cell;
             ++step) {
            ++em;
        }
        return em;
    }

    // Whether the program's aliases or an installed font know the face, compared the way
    // fontconfig compares family names.
    bool isKnownFace(const std::string& face) const {
        if (face.empty()) {
            return false;
        }
        for (const FaceAlias& alias : faceAliases()) {
            if (familyKey(face) == familyKey(alias.face)) {
                return true;
            }
        }
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(face.c_str()));
        FontSetPtr fonts = listFonts(config_.get(), pattern.get(), {FC_FAMILY});
        return fonts && fonts->nfont > 0;
    }

    std::shared_ptr<const FontData> resolve(const LogicalFont& logical) const {
        auto data = std::make_shared<FontData>();
        data->logical = logical;
        data->description.reset(pango_font_description_new());
        PangoFontDescription* description = data->description.get();
        std::string face = utf16ToUtf8(logical.face);
        if (!isKnownFace(face)) {
            face = kSystemFace;
        }
        pango_font_description_set_family(description, face.c_str());
        // GDI's FW_DONTCARE (0) is normal weight.
        const int weight = logical.weight == 0 ? 400 : std::clamp(logical.weight, 100, 1000);
        pango_font_description_set_weight(description, PangoWeight(weight));

        int em = kDefaultEmHeight;
        if (logical.height < 0) {
            em = logical.height < -kMaxEmHeight ? kMaxEmHeight : -logical.height;
        } else if (logical.height > 0) {
            em = emForCell(description, std::min(logical.height, kMaxEmHeight));
        }
        const Metrics metrics = metricsAt(description, em);
        data->emHeight = em;
        data->ascent = metrics.ascent;
        data->descent = metrics.descent;
        return data;
    }

    ConfigPtr config_;
    FontMapPtr fontMap_;
    ContextPtr contexts_[2];  // by Antialias
    std::map<LogicalFont, std::shared_ptr<const FontData>> fonts_;
};

TextSystem& textSystem() {
    static TextSystem system;
    return system;
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

struct LayoutText {
    std::string utf8;
    std::vector<std::pair<std::size_t, std::size_t>> underlined;  // byte ranges
};

LayoutText layoutText(std::u16string_view text, bool prefixes) {
    if (!prefixes) {
        return {utf16ToUtf8(text), {}};
    }
    LayoutText out;
    std::u16string run;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            run.push_back(text[i]);
            continue;
        }
        ++i;
        if (i == text.size()) {
            break;  // a '&' at the end marks nothing and is not drawn
        }
        if (text[i] == u'&') {
            run.push_back(u'&');
            continue;
        }
        out.utf8 += utf16ToUtf8(run);
        run.clear();
        const std::size_t units =
            isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2 : 1;
        const std::size_t start = out.utf8.size();
        out.utf8 += utf16ToUtf8(text.substr(i, units));
        out.underlined.emplace_back(start, out.utf8.size());
        i += units - 1;
    }
    out.utf8 += utf16ToUtf8(run);
    return out;
}

void addUnderline(PangoAttrList* attributes, std::size_t start, std::size_t end) {
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    underline->start_index = guint(start);
    underline->end_index = guint(end);
    pango_attr_list_insert(attributes, underline);
}

}  // namespace

PangoContext* textContext(Antialias antialias) {
    return textSystem().context(antialias);
}

FcConfig* textFontConfig() {
    return textSystem().config();
}

FontSetPtr listFonts(FcConfig* config, const FcPattern* pattern,
                     std::initializer_list<const char*> properties) {
    std::unique_ptr<FcObjectSet, FreeWith<&FcObjectSetDestroy>> objects(FcObjectSetCreate());
    for (const char* property : properties) {
        FcObjectSetAdd(objects.get(), property);
    }
    return FontSetPtr(FcFontList(config, const_cast<FcPattern*>(pattern), objects.get()));
}

std::shared_ptr<const FontData> fontData(const LogicalFont& logical) {
    return textSystem().font(logical);
}

std::u16string familyOf(PangoFont* font) {
    DescriptionPtr described(pango_font_describe(font));
    const char* name = pango_font_description_get_family(described.get());
    return name != nullptr ? utf8ToUtf16(name) : std::u16string();
}

namespace {

TextLayout makeLayout(const Font& font, std::u16string_view text, bool prefixes,
                      Antialias antialias) {
    LayoutPtr layout(pango_layout_new(textContext(antialias)));
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_font_description(layout.get(), font.data().description.get());
    LayoutText content = layoutText(text, prefixes);
    if (content.utf8.size() > std::size_t(INT_MAX)) {
        content = {};
    }
    pango_layout_set_text(layout.get(), content.utf8.data(), int(content.utf8.size()));

    AttributesPtr attributes(pango_attr_list_new());
    // GDI's text output neither kerns nor forms ligatures; without them a text's width is the
    // sum of its characters' widths.
    pango_attr_list_insert(attributes.get(), pango_attr_font_features_new("-kern,-liga,-clig"));
    if (font.logicalFont().underline) {
        addUnderline(attributes.get(), 0, content.utf8.size());
    } else {
        for (auto [start, end] : content.underlined) {
            addUnderline(attributes.get(), start, end);
        }
    }
    pango_layout_set_attributes(layout.get(), attributes.get());

    TextLayout made;
    int width = 0;
    pango_layout_get_size(layout.get(), &width, nullptr);
    made.width = PANGO_PIXELS(width);
    made.baseline = double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    pango_layout_get_pixel_extents(layout.get(), &made.ink, nullptr);
    made.layout = std::move(layout);
    return made;
}

struct LayoutKey {
    LogicalFont font;
    std::u16string text;
    bool prefixes;
    Antialias antialias;
    auto operator<=>(const LayoutKey&) const = default;
};

// The layouts kept for reuse, with the bytes of the coverage drawn for them.
struct LayoutCache {
    std::map<LayoutKey, TextLayout> layouts;
    std::size_t coverageBytes = 0;

    // Drops the coverage of other layouts than keep until bytes more fit the limit.
    void makeRoom(std::size_t bytes, const TextLayout& keep) {
        for (auto& [key, layout] : layouts) {
            if (coverageBytes + bytes <= kMaxCoverageBytes) {
                return;
            }
            if (&layout != &keep && layout.coverage) {
                coverageBytes -= layout.coverage->alpha.size();
                layout.coverage.reset();
            }
        }
    }
};

LayoutCache& layoutCache() {
    static LayoutCache cache;
    return cache;
}

}  // namespace

const TextLayout& layoutFor(const Font& font, std::u16string_view text, bool prefixes,
                            Antialias antialias) {
    constexpr std::size_t kMaxCachedLayouts = 1024;
    LayoutCache& cache = layoutCache();
    LayoutKey key{font.logicalFont(), std::u16string(text), prefixes, antialias};
    auto found = cache.layouts.find(key);
    if (found != cache.layouts.end()) {
        return found->second;
    }
    if (cache.layouts.size() >= kMaxCachedLayouts) {
        cache.layouts.clear();
        cache.coverageBytes = 0;
    }
    return cache.layouts.emplace(std::move(key), makeLayout(font, text, prefixes, antialias))
        .first->second;
}

namespace {

// The surface coverage is drawn on, kept between layouts while it is small: it grows to the
// largest box asked for, and the part a layout uses is cleared first.
class CoverageScratch {
public:
    // A context on a surface of at least width x height, cleared there, or null.
    cairo_t* prepare(int width, int height) {
        if (!surface_ || width > width_ || height > height_) {
            // Grown both ways only as far as it may be kept.
            const bool both = 4 * std::uint64_t(std::max(width, width_)) *
                                  std::uint64_t(std::max(height, height_)) <=
                              kMaxKeptScratchBytes;
            width_ = both ? std::max(width, width_) : width;
            height_ = both ? std::max(height, height_) : height;
            context_.reset();
            // A8 would be the natural format, but Cairo draws glyphs into ARGB32 several times
            // faster; the alpha bytes of white text on transparent black are the coverage.
            surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
            if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
                surface_.reset();
                width_ = height_ = 0;
                return nullptr;
            }
            context_.reset(cairo_create(surface_.get()));
        }
        cairo_surface_flush(surface_.get());
        for (int y = 0; y < height; ++y) {
            std::memset(row(y), 0, 4 * std::size_t(width));
        }
        cairo_surface_mark_dirty(surface_.get());
        cairo_new_path(context_.get());
        return context_.get();
    }
    std::uint8_t* row(int y) {
        return cairo_image_surface_get_data(surface_.get()) +
               std::size_t(y) * std::size_t(cairo_image_surface_get_stride(surface_.get()));
    }
    void flush() { cairo_surface_flush(surface_.get()); }
    std::size_t bytes() const { return 4 * std::size_t(width_) * std::size_t(height_); }
    // A surface too large to keep goes once its coverage is copied.
    void done() {
        if (bytes() > kMaxKeptScratchBytes) {
            context_.reset();
            surface_.reset();
            width_ = height_ = 0;
        }
    }

private:
    SurfacePtr surface_;
    CairoPtr context_;
    int width_ = 0;
    int height_ = 0;
};

CoverageScratch& coverageScratch() {
    static CoverageScratch scratch;
    return scratch;
}

}  // namespace

std::size_t coverageBytesKept() {
    return layoutCache().coverageBytes;
}

std::size_t coverageScratchBytesKept() {
    return coverageScratch().bytes();
}

const TextCoverage& layoutCoverage(const TextLayout& laidOut) {
    if (laidOut.coverage) {
        return *laidOut.coverage;
    }
    // The baseline on a whole pixel row, as the engine places text (at the font's ascent), and
    // a pixel of margin around the ink.
    const double drop = std::ceil(laidOut.baseline) - laidOut.baseline;
    const PangoRectangle& ink = laidOut.ink;
    const Rect box{ink.x - 1, ink.y - 1, ink.x + ink.width + 1,
                   (drop > 0 ? 1 : 0) + ink.y + ink.height + 1};
    const int width = box.width(), height = box.height();
    const bool drawable = withinImageLimits(width, height);
    const std::size_t bytes = drawable ? std::size_t(width) * std::size_t(height) : 0;
    // A coverage over the whole limit is not kept: it serves the drawing that asked for it.
    static std::optional<TextCoverage> unkept;
    unkept.reset();
    LayoutCache& cache = layoutCache();
    const bool kept = bytes <= kMaxCoverageBytes;
    if (kept) {
        cache.makeRoom(bytes, laidOut);
    }
    TextCoverage& coverage = kept ? laidOut.coverage.emplace() : unkept.emplace();
    CoverageScratch& scratch = coverageScratch();
    cairo_t* cr = drawable ? scratch.prepare(width, height) : nullptr;
    if (cr == nullptr) {
        return coverage;
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, -box.left, drop - box.top);
    pango_cairo_show_layout(cr, laidOut.layout.get());
    scratch.flush();
    coverage.box = box;
    coverage.alpha.resize(bytes);
    for (int y = 0; y < height; ++y) {
        copyAlphaRow(coverage.alpha.data() + std::size_t(y) * std::size_t(width), scratch.row(y),
                     width);
    }
    scratch.done();
    if (kept) {
        cache.coverageBytes += bytes;
    }
    return coverage;
}

}  // namespace tandel
