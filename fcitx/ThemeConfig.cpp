/*
 * Reads theme.conf values into a ThemeConfig the way the chosen Fcitx version would.
 * readThemeConfig walks the metadata, input panel, menu and accent keys through one ConfigReader.
 * The reader looks each path up in the schema for its default, bounds and first version, and reads
 * the file's text only when that version knows the key. On text that does not parse or breaks its
 * bounds, it falls back to the default. Each such fallback is appended to the ThemeConfig's
 * refused list, in the order keys are read.
 */
#include "ThemeConfig.h"

#include "ThemeSchema.h"

namespace tandel::fcitx {
namespace {

// Reads each key of the schema as Fcitx's Option<T>::unmarshall does: a value that does not
// parse or breaks its bounds leaves the default.
class ConfigReader {
public:
    ConfigReader(const IniFile& ini, FcitxVersion version, std::vector<RefusedValue>& refused)
        : ini_(ini), version_(version), refused_(refused) {}

    int number(const std::string& path) {
        const ThemeKey& key = known(path);
        // The schema default must parse, as it is dereferenced. It is read as 5.1 reads it
        // whatever version is chosen; only the file's text follows version_.
        const int fallback = *readFcitxInt(key.fallback, FcitxVersion::V5_1);
        const std::string* text = present(key);
        if (text == nullptr) {
            return fallback;
        }
        const std::optional<int> value = readFcitxInt(*text, version_);
        // Example: for a key bounded 0 to 100, "150" parses but is out of range, so it is refused
        // and the default is returned.
        if (!value || *value < key.min || *value > key.max) {
            return refuse(path, *text, fallback);
        }
        return *value;
    }

    bool flag(const std::string& path) {
        const ThemeKey& key = known(path);
        // flag and colour follow number's pattern without bounds: any text that parses is kept.
        const bool fallback = *readFcitxBool(key.fallback);
        const std::string* text = present(key);
        if (text == nullptr) {
            return fallback;
        }
        const std::optional<bool> value = readFcitxBool(*text);
        return value ? *value : refuse(path, *text, fallback);
    }

    Rgba colour(const std::string& path) {
        const ThemeKey& key = known(path);
        const Rgba fallback = *readFcitxColour(key.fallback);
        const std::string* text = present(key);
        if (text == nullptr) {
            return fallback;
        }
        const std::optional<Rgba> value = readFcitxColour(*text);
        return value ? *value : refuse(path, *text, fallback);
    }

    // std::optional<Color> reads its sub-key "Value"; without one it is none.
    std::optional<Rgba> optionalColour(const std::string& path) {
        const ThemeKey& key = known(path);
        // A version older than the key's since reads nothing and records no refusal.
        if (version_ < key.since) {
            return std::nullopt;
        }
        const std::string valuePath = path + "/Value";
        // The sub-key is looked up directly, and a refusal names the /Value path rather than the
        // option's own path.
        const std::string* text = ini_.find(valuePath);
        if (text == nullptr) {
            return std::nullopt;
        }
        const std::optional<Rgba> value = readFcitxColour(*text);
        return value ? value : refuse(valuePath, *text, std::optional<Rgba>());
    }

    std::string text(const std::string& path) {
        const std::string* value = present(known(path));
        return value != nullptr ? *value : std::string();
    }

    LocalisedText localised(const std::string& path) {
        LocalisedText out{text(path), {}};
        const std::string prefix = path + "[";
        // The walk relies on values() being ordered by key, so that every key starting with the
        // prefix follows lower_bound in one run, and the loop stops at the first that does not.
        for (auto it = ini_.values().lower_bound(prefix);
             it != ini_.values().end() && it->first.starts_with(prefix); ++it) {
            // Example: "Metadata/Name[zh_CN]" stores "zh_CN". "Metadata/Name[]" is too short, and
            // "Metadata/Name[a/b]" has a slash after the prefix, so both are skipped.
            if (it->first.size() > prefix.size() + 1 && it->first.back() == ']' &&
                it->first.find('/', prefix.size()) == std::string::npos) {
                out.localised[it->first.substr(prefix.size(),
                                               it->first.size() - prefix.size() - 1)] = it->second;
            }
        }
        return out;
    }

    template <std::size_t N>
    int named(const std::string& path, const std::array<std::string_view, N>& names) {
        const ThemeKey& key = known(path);
        const int fallback = *readFcitxEnum(key.fallback, names);
        const std::string* value = present(key);
        if (value == nullptr) {
            return fallback;
        }
        const std::optional<int> index = readFcitxEnum(*value, names);
        return index ? *index : refuse(path, *value, fallback);
    }

    // A vector option: items "0", "1", ... up to the first missing one; one that does not parse
    // makes Fcitx keep the default (empty) list.
    std::vector<int> colorFields(const std::string& path) {
        std::vector<int> fields;
        if (version_ < known(path).since) {
            return fields;
        }
        // Example: items 0 and 2 with no item 1 give a one-item list, and item 2 is never looked
        // at.
        for (int i = 0;; ++i) {
            const std::string itemPath = path + "/" + std::to_string(i);
            const std::string* value = ini_.find(itemPath);
            if (value == nullptr) {
                return fields;
            }
            const std::optional<int> field = readFcitxEnum(*value, kColorFieldNames);
            if (!field) {
                refused_.push_back({itemPath, *value});
                // The refusal names the failing item's own path, such as AccentColorField/1.
                return {};
            }
            fields.push_back(*field);
        }
    }

    Edges edges(const std::string& path) {
        // Read in the order of Edges' fields: left, top, right, bottom.
        return {number(path + "/Left"), number(path + "/Top"), number(path + "/Right"),
                number(path + "/Bottom")};
    }

    BackgroundConfig background(const std::string& path, bool highlight = false) {
        BackgroundConfig b;
        b.image = text(path + "/Image");
        b.colour = colour(path + "/Color");
        b.borderColour = colour(path + "/BorderColor");
        b.borderWidth = number(path + "/BorderWidth");
        b.overlay = text(path + "/Overlay");
        b.gravity = named(path + "/Gravity", kGravityNames);
        b.overlayOffsetX = number(path + "/OverlayOffsetX");
        b.overlayOffsetY = number(path + "/OverlayOffsetY");
        b.hideOverlayIfOversize = flag(path + "/HideOverlayIfOversize");
        b.margin = edges(path + "/Margin");
        b.overlayClipMargin = edges(path + "/OverlayClipMargin");
        // Only the input panel's highlight reads HighlightClickMargin; other backgrounds keep zero
        // click margins.
        if (highlight) {
            b.clickMargin = edges(path + "/HighlightClickMargin");
        }
        return b;
    }

    ActionConfig action(const std::string& path) {
        return {text(path + "/Image"), edges(path + "/ClickMargin")};
    }

private:
    // The schema lookup is dereferenced, so every path passed to a reader method must be in the
    // schema.
    static const ThemeKey& known(const std::string& path) { return *themeKey(path); }

    // The key's text when the version reads the key and the file has it.
    const std::string* present(const ThemeKey& key) const {
        return version_ < key.since ? nullptr : ini_.find(key.path);
    }

    template <typename T>
    T refuse(const std::string& path, const std::string& value, T fallback) {
        refused_.push_back({path, value});
        return fallback;
    }

    const IniFile& ini_;
    FcitxVersion version_;
    std::vector<RefusedValue>& refused_;
};

}  // namespace

ThemeConfig readThemeConfig(const IniFile& ini, FcitxVersion version) {
    ThemeConfig c;
    ConfigReader r(ini, version, c.refused);
    c.metadata.name = r.localised("Metadata/Name");
    c.metadata.version = r.number("Metadata/Version");
    c.metadata.author = r.text("Metadata/Author");
    c.metadata.description = r.localised("Metadata/Description");

    InputPanelConfig& p = c.inputPanel;
    const std::string ip = "InputPanel";
    p.normalColour = r.colour(ip + "/NormalColor");
    p.highlightColour = r.colour(ip + "/HighlightColor");
    p.highlightBackgroundColour = r.colour(ip + "/HighlightBackgroundColor");
    p.highlightCandidateColour = r.colour(ip + "/HighlightCandidateColor");
    p.labelTextSizeFactor = r.number(ip + "/LabelTextSizeFactor");
    p.candidateLabelColour = r.optionalColour(ip + "/CandidateLabelColor");
    p.highlightCandidateLabelColour = r.optionalColour(ip + "/HighlightCandidateLabelColor");
    p.commentTextSizeFactor = r.number(ip + "/CommentTextSizeFactor");
    p.candidateCommentColour = r.optionalColour(ip + "/CandidateCommentColor");
    p.highlightCandidateCommentColour = r.optionalColour(ip + "/HighlightCandidateCommentColor");
    p.enableBlur = r.flag(ip + "/EnableBlur");
    p.blurMask = r.text(ip + "/BlurMask");
    p.blurMargin = r.edges(ip + "/BlurMargin");
    p.fullWidthHighlight = r.flag(ip + "/FullWidthHighlight");
    // The index is cast straight to the enum, so the enum's order must match
    // kPageButtonAlignmentNames.
    p.pageButtonAlignment =
        PageButtonAlignment(r.named(ip + "/PageButtonAlignment", kPageButtonAlignmentNames));
    p.background = r.background(ip + "/Background");
    p.highlight = r.background(ip + "/Highlight", true);
    p.contentMargin = r.edges(ip + "/ContentMargin");
    p.textMargin = r.edges(ip + "/TextMargin");
    p.prev = r.action(ip + "/PrevPage");
    p.next = r.action(ip + "/NextPage");
    p.shadowMargin = r.edges(ip + "/ShadowMargin");

    MenuConfig& m = c.menu;
    m.normalColour = r.colour("Menu/NormalColor");
    m.highlightTextColour = r.colour("Menu/HighlightCandidateColor");
    m.spacing = r.number("Menu/Spacing");
    m.background = r.background("Menu/Background");
    // Menu/Highlight is read without highlight set, so it has no click margin.
    m.highlight = r.background("Menu/Highlight");
    m.separator = r.background("Menu/Separator");
    m.checkBox = r.background("Menu/CheckBox");
    m.subMenu = r.background("Menu/SubMenu");
    m.contentMargin = r.edges("Menu/ContentMargin");
    m.textMargin = r.edges("Menu/TextMargin");

    // The accent fields are read last, so their refusals follow all the others.
    c.accentColorFields = r.colorFields("AccentColorField");
    return c;
}

}  // namespace tandel::fcitx
