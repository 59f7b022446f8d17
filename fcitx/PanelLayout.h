// Where Fcitx 5's classic UI puts each part of its input panel (InputWindow of
// src/ui/classic/inputwindow.cpp), worked out from the sizes of the texts as Pango measured them.
// 5.0 adds the sizes up by hand; 5.1 (as its latest releases do) lays out a flexbox tree with
// Yoga, which is followed here node by node. Whole pixels throughout, in the window's
// coordinates before any scale.
#pragma once

#include <optional>
#include <vector>

#include "FcitxValues.h"
#include "Geometry.h"
#include "ThemeConfig.h"

namespace tandel::fcitx {

// A text of the panel as measured.
struct TextMeasure {
    int width = 0;  // the widest line's logical width, in pixels
    int lines = 1;  // Fcitx makes a layout of each line of a candidate's texts
    bool empty = true;
    int fontHeight = 0;  // ascent + descent of the text's font, in whole pixels
};

struct CandidateMeasure {
    TextMeasure label, text, comment;
};

struct PanelMeasures {
    int fontHeight = 0;               // of the panel's font
    std::optional<int> preeditWidth;  // when there is a preedit line
    std::optional<int> auxWidth;      // when there is an aux line
    std::vector<CandidateMeasure> candidates;
    // The page buttons' picture sizes, when there is another page and the theme has pictures for
    // both; Fcitx shows them only beside candidates.
    std::optional<Size> prevButton, nextButton;
};

struct CandidateGeometry {
    Point label, text, comment;  // the top-left of each text's first line
    Rect highlight;              // the highlight's picture, its margins included
    Rect clickRegion;            // the highlight less its click margin
};

struct PanelGeometry {
    Size window;
    Point preedit, aux;  // the top-left of each line's text
    std::vector<CandidateGeometry> candidates;
    std::optional<Point> prevButton, nextButton;  // top-left, when there are buttons
};

// The panel's parts as the version places them, vertical or horizontal.
PanelGeometry layoutPanel(const PanelMeasures& measures, const InputPanelConfig& panel,
                          bool vertical, FcitxVersion version);

}  // namespace tandel::fcitx
