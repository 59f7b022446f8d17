/*
 * Builds, once, the table of theme keys that drives the reading and checking of theme.conf.
 * SchemaBuilder appends keys in the form's order, with helpers for four-sided margins, background
 * groups and page buttons. themeKeys caches the result in a function-local static. Each key's path
 * is built at run time and kept in a static deque, so the string_views in ThemeKey stay valid for
 * the program. themeKey finds a key by exact path with a linear search.
 */
#include "ThemeSchema.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string>
#include <vector>

namespace tandel::fcitx {
namespace {

constexpr FcitxVersion k50 = FcitxVersion::V5_0;
constexpr FcitxVersion k51 = FcitxVersion::V5_1;

class SchemaBuilder {
public:
    std::vector<ThemeKey> keys;

    // Every key passes through here. since defaults to 5.0 and the bounds to the whole int range,
    // so only keys given bounds are limited. fallback and label are kept only as views, so they
    // must outlive the table; the literals passed here do.
    void add(std::string path, ValueKind kind, std::string_view fallback, std::string_view label,
             FcitxVersion since = k50, int min = INT_MIN, int max = INT_MAX) {
        keys.push_back({intern(std::move(path)), kind, fallback, min, max, since, label});
    }

    // Adds four Int keys, Left, Right, Top and Bottom, each defaulting to 0 with a floor of 0 and
    // no ceiling. margin("X/Margin") adds X/Margin/Left and so on.
    void margin(const std::string& prefix, FcitxVersion since = k50) {
        add(prefix + "/Left", ValueKind::Int, "0", "Margin Left", since, 0);
        add(prefix + "/Right", ValueKind::Int, "0", "Margin Right", since, 0);
        add(prefix + "/Top", ValueKind::Int, "0", "Margin Top", since, 0);
        add(prefix + "/Bottom", ValueKind::Int, "0", "Margin Bottom", since, 0);
    }

    // A background group holds 9 single keys (picture, colour, border, overlay and its placement)
    // and the 8 sides of Margin and OverlayClipMargin, 17 keys in all. highlight adds 4
    // HighlightClickMargin sides, so InputPanel/Highlight has 21.
    void background(const std::string& prefix, bool highlight = false) {
        add(prefix + "/Image", ValueKind::Text, "", "Background Image");
        add(prefix + "/Color", ValueKind::Colour, "#ffffffff", "Color");
        add(prefix + "/BorderColor", ValueKind::Colour, "#ffffff00", "Border Color");
        add(prefix + "/BorderWidth", ValueKind::Int, "0", "Border width", k50, 0);
        add(prefix + "/Overlay", ValueKind::Text, "", "Overlay Image");
        add(prefix + "/Gravity", ValueKind::Gravity, "Top Left", "Overlay position");
        add(prefix + "/OverlayOffsetX", ValueKind::Int, "0", "Overlay X offset");
        add(prefix + "/OverlayOffsetY", ValueKind::Int, "0", "Overlay Y offset");
        add(prefix + "/HideOverlayIfOversize", ValueKind::Bool, "False",
            "Hide overlay if size does not fit");
        margin(prefix + "/Margin");
        margin(prefix + "/OverlayClipMargin");
        if (highlight) {
            margin(prefix + "/HighlightClickMargin");
        }
    }

    // A page button has its picture and the four sides of its click margin.
    void action(const std::string& prefix) {
        add(prefix + "/Image", ValueKind::Text, "", "Image");
        margin(prefix + "/ClickMargin");
    }

private:
    // The paths outlive the builder: the keys point into them.
    std::string_view intern(std::string path) { return paths_.emplace_back(std::move(path)); }
    // Appending to a deque never moves earlier strings, so views taken before stay valid. This
    // holds even for short strings stored inside the string object. buildSchema runs once, from
    // themeKeys, so the deque holds one set of paths.
    static inline std::deque<std::string> paths_;
};

std::vector<ThemeKey> buildSchema() {
    SchemaBuilder s;
    s.add("Metadata/Name", ValueKind::LocalisedText, "", "Name");
    s.add("Metadata/Version", ValueKind::Int, "1", "Version");
    s.add("Metadata/Author", ValueKind::Text, "", "Author");
    s.add("Metadata/Description", ValueKind::LocalisedText, "", "Description");

    const std::string p = "InputPanel";
    s.add(p + "/NormalColor", ValueKind::Colour, "#000000ff", "Normal text color");
    s.add(p + "/HighlightColor", ValueKind::Colour, "#ffffffff", "Highlight text color");
    s.add(p + "/HighlightBackgroundColor", ValueKind::Colour, "#a5a5a5ff",
          "Highlight Background color");
    s.add(p + "/HighlightCandidateColor", ValueKind::Colour, "#ffffffff",
          "Highlight Candidate Text Color");
    // The two size factors are the only keys with an upper bound, 400, and Fcitx reads them from
    // 5.1 on.
    s.add(p + "/LabelTextSizeFactor", ValueKind::Int, "100", "Candidate Label Text Size Factor",
          k51, 0, 400);
    // Optional colours default to none, written as an empty fallback.
    s.add(p + "/CandidateLabelColor", ValueKind::OptionalColour, "", "Candidate Label Text Color",
          k51);
    s.add(p + "/HighlightCandidateLabelColor", ValueKind::OptionalColour, "",
          "Highlight Candidate Label Text Color", k51);
    s.add(p + "/CommentTextSizeFactor", ValueKind::Int, "75",
          "Candidate Comment Text Size Factor", k51, 0, 400);
    s.add(p + "/CandidateCommentColor", ValueKind::OptionalColour, "",
          "Candidate Comment Text Color", k51);
    s.add(p + "/HighlightCandidateCommentColor", ValueKind::OptionalColour, "",
          "Highlight Candidate Comment Text Color", k51);
    s.add(p + "/EnableBlur", ValueKind::Bool, "False", "Enable Blur on KWin");
    s.add(p + "/BlurMask", ValueKind::Text, "", "Blur mask");
    s.margin(p + "/BlurMargin");
    s.add(p + "/FullWidthHighlight", ValueKind::Bool, "True",
          "Use all horizontal space for highlight when it is vertical list");
    s.add(p + "/PageButtonAlignment", ValueKind::PageButtonAlignment, "Bottom",
          "Page button vertical alignment", k51);
    s.background(p + "/Background");
    // InputPanel/Highlight is the only group built with a click margin.
    s.background(p + "/Highlight", true);
    s.margin(p + "/ContentMargin");
    s.margin(p + "/TextMargin");
    s.action(p + "/PrevPage");
    s.action(p + "/NextPage");
    s.margin(p + "/ShadowMargin");

    const std::string m = "Menu";
    s.add(m + "/NormalColor", ValueKind::Colour, "#000000ff", "Normal text color");
    s.add(m + "/HighlightCandidateColor", ValueKind::Colour, "#ffffffff",
          "Selected Item text color");
    s.add(m + "/Spacing", ValueKind::Int, "0", "Spacing");
    // All five menu groups, Separator, CheckBox and SubMenu included, take the full background set
    // without a click margin.
    s.background(m + "/Background");
    s.background(m + "/Highlight");
    s.background(m + "/Separator");
    s.background(m + "/CheckBox");
    s.background(m + "/SubMenu");
    s.margin(m + "/ContentMargin");
    s.margin(m + "/TextMargin");

    s.add("AccentColorField", ValueKind::ColorFieldList, "", "Accent Colors", k51);
    // Moving the vector out is fine because the views point into paths_, not into the builder.
    return std::move(s.keys);
}

}  // namespace

std::span<const ThemeKey> themeKeys() {
    // Built on the first call, and built only once even when first calls run at the same time, as
    // the language ensures for function-local statics. Later calls see the same vector.
    static const std::vector<ThemeKey> keys = buildSchema();
    return keys;
}

// The match must be exact, case included. The returned pointer lasts for the program because the
// table is static.
const ThemeKey* themeKey(std::string_view path) {
    const std::span<const ThemeKey> keys = themeKeys();
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const ThemeKey& k) { return k.path == path; });
    return it == keys.end() ? nullptr : &*it;
}

}  // namespace tandel::fcitx
