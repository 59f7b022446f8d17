// The pictures of a theme's input panel as Fcitx 5 loads them (ThemeImage of
// src/ui/classic/theme.cpp), as Cairo surfaces with premultiplied alpha. A picture that is
// missing or cannot be read is left out as Fcitx leaves it out: a background then becomes the
// picture Fcitx makes of its colours, and the page buttons are not drawn.
#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "TextSystem.h"
#include "ThemeConfig.h"
#include "ThemeFiles.h"

namespace tandel::fcitx {

struct BackgroundPicture {
    SurfacePtr image;  // the theme's picture, or the one made of its colours (null when too large)
    SurfacePtr overlay;  // null without one
};

// A picture named by the theme that Fcitx would draw but the view cannot.
struct PictureProblem {
    std::string name;
    std::string why;
};

struct PanelPictures {
    BackgroundPicture background, highlight;
    SurfacePtr prev, next;  // null when missing
    std::vector<PictureProblem> problems;
};

PanelPictures loadPanelPictures(const ThemeFiles& files, const InputPanelConfig& panel);

// A picture's width and height.
Size surfaceSize(cairo_surface_t* picture);

// Paints with colour from now on, as Fcitx's cairoSetSourceColor.
void setSourceColour(cairo_t* cr, Rgba colour);

// The picture Fcitx makes of a background's colours when it has no picture: the colour framed
// by the border (no wider than the narrowest margin), and at least 20 pixels across between the
// margins, which the nine-grid stretches.
SurfacePtr colourPicture(const BackgroundConfig& background);

}  // namespace tandel::fcitx
