// A classic UI theme as Fcitx 5 holds it after reading theme.conf (ThemeConfig of
// src/ui/classic/theme.h): every value parsed as the chosen version parses it, Fcitx's default
// where a key is missing, and a list of the values Fcitx would refuse (they fall back to the
// default as well).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FcitxValues.h"
#include "ThemeIni.h"

namespace tandel::fcitx {

// Margins as Fcitx 5 takes them.
struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Edges&) const = default;
};

// BackgroundImageConfig: a picture with its nine-grid margins, or colour, border colour and
// border width; an overlay picture placed by gravity and offsets.
struct BackgroundConfig {
    std::string image;
    Rgba colour{255, 255, 255, 255};
    Rgba borderColour{255, 255, 255, 0};
    int borderWidth = 0;
    std::string overlay;
    int gravity = 0;  // kGravityNames
    int overlayOffsetX = 0, overlayOffsetY = 0;
    bool hideOverlayIfOversize = false;
    Edges margin;
    Edges overlayClipMargin;
    Edges clickMargin;  // HighlightClickMargin, the highlight only
};

// ActionImageConfig: a page button.
struct ActionConfig {
    std::string image;
    Edges clickMargin;
};

struct LocalisedText {
    std::string text;
    std::map<std::string, std::string> localised;  // by locale ("zh_CN")
};

enum class PageButtonAlignment { Top, FirstCandidate, Center, LastCandidate, Bottom };

struct InputPanelConfig {
    Rgba normalColour{0, 0, 0, 255};
    Rgba highlightColour{255, 255, 255, 255};
    Rgba highlightBackgroundColour{165, 165, 165, 255};
    Rgba highlightCandidateColour{255, 255, 255, 255};
    int labelTextSizeFactor = 100;
    std::optional<Rgba> candidateLabelColour, highlightCandidateLabelColour;
    int commentTextSizeFactor = 75;
    std::optional<Rgba> candidateCommentColour, highlightCandidateCommentColour;
    bool enableBlur = false;
    std::string blurMask;
    Edges blurMargin;
    bool fullWidthHighlight = true;
    PageButtonAlignment pageButtonAlignment = PageButtonAlignment::Bottom;
    BackgroundConfig background, highlight;
    Edges contentMargin, textMargin;
    ActionConfig prev, next;
    Edges shadowMargin;
};

struct MenuConfig {
    Rgba normalColour{0, 0, 0, 255};
    Rgba highlightTextColour{255, 255, 255, 255};
    int spacing = 0;
    BackgroundConfig background, highlight, separator, checkBox, subMenu;
    Edges contentMargin, textMargin;
};

struct ThemeMetadata {
    LocalisedText name;
    int version = 1;
    std::string author;
    LocalisedText description;
};

// A value Fcitx would refuse: its path and the text.
struct RefusedValue {
    std::string path;
    std::string value;
};

struct ThemeConfig {
    ThemeMetadata metadata;
    InputPanelConfig inputPanel;
    MenuConfig menu;
    std::vector<int> accentColorFields;  // kColorFieldNames
    std::vector<RefusedValue> refused;
};

// The theme as the version reads the file's keys. Keys the version does not know are left at
// their defaults, without a refusal.
ThemeConfig readThemeConfig(const IniFile& ini, FcitxVersion version);

}  // namespace tandel::fcitx
