// A theme's backgrounds and buttons painted as Fcitx 5 paints them (Theme::paint of
// src/ui/classic/theme.cpp), with the Cairo context's current operator and transformation.
#pragma once

#include <cairo.h>

#include "FcitxValues.h"
#include "Geometry.h"
#include "PanelPictures.h"
#include "ThemeConfig.h"

namespace tandel::fcitx {

// The picture stretched to size as a nine-grid with the background's margins, then its overlay.
// The corners keep their size; the edges are stretched smoothly along their length, the middle
// with the nearest pixel; a corner or edge with a margin of 0 is left out. The overlay sits by
// its gravity and offsets, clipped to the size less the clip margin, and is left out when it
// falls outside or, with HideOverlayIfOversize, does not fit. Under a scale other than 1, 5.1
// paints the nine-grid at the unscaled size first and scales that picture as a whole.
void paintBackground(cairo_t* cr, const BackgroundPicture& picture, const BackgroundConfig& config,
                     Size size, double alpha, double scale, FcitxVersion version);

// A page button's picture at its size, top-left at at.
void paintButton(cairo_t* cr, cairo_surface_t* picture, Point at, double alpha);

// Where the overlay of a picture of overlaySize goes on a background of size (before clipping).
Point overlayPosition(const BackgroundConfig& config, Size size, Size overlaySize);

}  // namespace tandel::fcitx
