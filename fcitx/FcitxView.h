// The Fcitx 5 view: a theme's input panel drawn by Fcitx 5's own layout and painting rules
// (InputWindow::paint of src/ui/classic/inputwindow.cpp) with Cairo and Pango, in the version's
// rule set, so that an author sees what Fcitx 5 shows without running it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "PanelContent.h"
#include "PanelLayout.h"
#include "PanelText.h"
#include "PanelTheme.h"

namespace tandel::fcitx {

struct ViewSettings {
    bool vertical = false;         // classicui.conf's Vertical Candidate List
    std::string font = "Sans 10";  // classicui.conf's Font
    // The font DPI: on X11 Fcitx takes the screen's (Xft.dpi when set), on Wayland 96.
    int dpi = 96;
    // The window's scale (a Wayland output's), which Fcitx draws under.
    double scale = 1.0;
    std::string language = localeLanguage();    // the locale Fcitx runs in
    std::string inputMethodLanguage = "zh_CN";  // pinyin's, which tags the panel's texts
};

// A text the view drew: where its ink lies, before the scale (it may reach past the window, which
// cuts it), and whose it is.
struct DrawnText {
    Rect ink;
    int candidate = -1;  // the candidate's index; -1 for the preedit and aux lines
};

struct ViewPicture {
    Bitmap picture;          // the window at the scale, straight alpha; transparent stays so
    PanelGeometry geometry;  // where the parts are, before the scale
    std::vector<DrawnText> texts;
};

// What the view paints: the whole panel, or all but its texts and cursor (what lies behind them).
enum class ViewLayers { Everything, BehindTexts };

class FcitxView {
public:
    // The panel as Fcitx draws it. Nothing, with the reason, when Fcitx would show no window
    // (nothing to show) or the window is too large to draw.
    std::optional<ViewPicture> draw(const PanelTheme& theme, const PanelContent& content,
                                    const ViewSettings& settings, std::string* why,
                                    ViewLayers layers = ViewLayers::Everything);

private:
    PanelText text_;
};

}  // namespace tandel::fcitx
