/*
 * Checks a panel theme by drawing the sample "nihao" panel horizontally and then vertically, four
 * ways each: as is, with the pinyin in the panel, with no candidate focused, and with only the
 * layers behind the texts. PanelRules compares those pictures and their geometry and appends
 * LintFindings to the caller's vector. It searches that vector to avoid repeats: cut text and an
 * unseen highlight are reported once in all, while low contrast and cut overlays are reported once
 * per key, keeping the lowest contrast ratio. lintPanel returns false at the first drawing that
 * fails, leaving any findings already added in place.
 */
#include "PanelLint.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <optional>
#include <sstream>

#include "BackgroundPainting.h"
#include "Contrast.h"

namespace tandel::fcitx {
namespace {

// What pinyin shows in the panel's upper line for "nihao" when the pinyin is not in the
// application.
constexpr const char* kPinyinInPanel = "ni hao";
// A focused candidate is told from the others when at least this share of its pixels changes
// by more than kVisibleChange levels in a channel.
constexpr double kLeastChangedShare = 0.02;
constexpr int kVisibleChange = 24;

// value with places decimals.
std::string decimal(double value, int places) {
    // Fixed notation with the given places, e.g. decimal(3.14159, 2) gives "3.14".
    std::ostringstream text;
    text << std::fixed << std::setprecision(places) << value;
    return text.str();
}

std::string orientationName(bool vertical) {
    return vertical ? "vertical" : "horizontal";
}

// A pixel of a straight-alpha picture (BGRA bytes) and its opacity.
struct Pixel {
    Rgb colour;
    double alpha;
};
Pixel pixelAt(const Bitmap& picture, int x, int y) {
    const std::uint8_t* p = picture.pixel(x, y);
    // The bytes are BGRA, so p[2] is red and p[0] blue; alpha 255 becomes 1.0.
    return {{double(p[2]), double(p[1]), double(p[0])}, p[3] / 255.0};
}

// The geometry is in the window's own coordinates, so the window starts at the origin.
Rect windowRect(const PanelGeometry& geometry) {
    return {0, 0, geometry.window.cx, geometry.window.cy};
}

class PanelRules {
public:
    // Keeps references to the theme and the findings vector, so both must outlive the rules;
    // lintPanel keeps them alive across both orientations.
    PanelRules(const PanelTheme& theme, std::vector<LintFinding>& findings)
        : theme_(theme), panel_(theme.config.inputPanel), findings_(findings) {}

    // Ink above the window's top or below its bottom, and a window less high than its
    // background's top and bottom margins, which Fcitx then cannot stretch to it. (The
    // highlight always fits: Fcitx grows it by its margins.)
    void textFits(const ViewPicture& drawn, bool vertical, bool preedit) {
        // Only one TextCut finding is made for all the views: once any view has one, later calls
        // stop here.
        if (has(LintRule::TextCut)) {
            return;
        }
        const std::string window = "the " + orientationName(vertical) + " window" +
                                   (preedit ? " with the pinyin in the panel" : "");
        const int height = drawn.geometry.window.cy;
        int cut = 0;
        for (const DrawnText& text : drawn.texts) {
            // A negative ink top is ink above the window, and an ink bottom past the height is ink
            // below it. In a 30-pixel window, ink from -2 to 31 gives cut = max(2, 1) = 2.
            cut = std::max({cut, -text.ink.top, text.ink.bottom - height});
        }
        if (cut > 0) {
            add(LintRule::TextCut, "InputPanel/ContentMargin",
                window + " is " + std::to_string(height) + " pixels high, and Fcitx cuts " +
                    std::to_string(cut) + " pixels of text off its top or bottom",
                "raise InputPanel/ContentMargin or InputPanel/TextMargin at the top and bottom",
                cut);
            // The background-margin check runs only when no text is cut, so one view adds at most
            // one TextCut.
            return;
        }
        const Edges& margin = panel_.background.margin;
        const int margins = margin.top + margin.bottom;
        // With top and bottom margins of 20 each and a window 30 high, the finding's measure is 40
        // - 30 = 10.
        if (panel_.background.image.empty() || height >= margins) {
            return;
        }
        add(LintRule::TextCut, "InputPanel/Background/Margin",
            window + " is " + std::to_string(height) + " pixels high, less than the " +
                std::to_string(margins) +
                " pixels of the background's top and bottom margins: Fcitx draws the picture's "
                "top and bottom bands whole, one over the other, and the text across them",
            "lower InputPanel/Background/Margin at the top and bottom, or raise "
            "InputPanel/ContentMargin or InputPanel/TextMargin",
            margins - height);
    }

    // Each candidate's text colour on the backdrop behind its ink, on a white and a black
    // desktop where the backdrop lets it through.
    void contrast(const ViewPicture& drawn, const Bitmap& backdrop, int highlight) {
        for (std::size_t i = 0; i < drawn.geometry.candidates.size(); ++i) {
            const bool focused = int(i) == highlight;
            const Rgba text = focused ? panel_.highlightCandidateColour : panel_.normalColour;
            const std::optional<double> ratio = candidateContrast(drawn, backdrop, int(i), text);
            const std::string key = focused ? "InputPanel/HighlightCandidateColor"
                                            : "InputPanel/NormalColor";
            // nullopt means the candidate has no ink inside the window. Such candidates, and those
            // at or above kLeastContrast, add nothing.
            if (!ratio || *ratio >= kLeastContrast) {
                continue;
            }
            // One finding per colour key: a lower ratio from a later candidate or orientation
            // replaces the measure and rewrites the text, so the finding reports the worst case.
            if (LintFinding* known = find(LintRule::LowContrast, key)) {
                known->measure = std::min(known->measure, *ratio);
                describeContrast(*known, focused);
                continue;
            }
            // The empty descriptions are filled in by describeContrast right after.
            LintFinding& finding = add(LintRule::LowContrast, key, "", "", *ratio);
            describeContrast(finding, focused);
        }
    }

    // The focused candidate drawn focused against drawn as the others.
    void highlightSeen(const ViewPicture& focused, const ViewPicture& plain, int highlight) {
        // highlight must index a candidate of focused; lintPanel passes the sample's highlight, 0.
        const CandidateGeometry& place = focused.geometry.candidates[std::size_t(highlight)];
        Rect area = place.highlight;
        for (const DrawnText& text : focused.texts) {
            if (text.candidate == highlight) {
                area = area.united(text.ink);
            }
        }
        // The area is the highlight's picture joined with the focused candidate's ink, clipped to
        // the window. An empty area, or an earlier HighlightUnseen finding, ends the check.
        area = area.intersected(windowRect(focused.geometry));
        if (area.isEmpty() || has(LintRule::HighlightUnseen)) {
            return;
        }
        // Compositing both pictures over mid grey turns a change in opacity into a change in
        // colour, so a highlight that differs only in alpha still counts.
        const Rgb grey{128, 128, 128};
        int changed = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const Pixel a = pixelAt(focused.picture, x, y);
                const Pixel b = pixelAt(plain.picture, x, y);
                const Rgb ca = composited(a.colour, a.alpha, grey);
                const Rgb cb = composited(b.colour, b.alpha, grey);
                // A pixel counts as changed when any one channel moves by more than
                // kVisibleChange.
                if (std::max({std::abs(ca.r - cb.r), std::abs(ca.g - cb.g),
                              std::abs(ca.b - cb.b)}) > kVisibleChange) {
                    ++changed;
                }
            }
        }
        // The area is not empty here, so the division is defined. 30 changed pixels out of 1500
        // gives 0.02, just enough to make no finding.
        const double share = double(changed) / (double(area.width()) * area.height());
        if (share >= kLeastChangedShare) {
            return;
        }
        add(LintRule::HighlightUnseen, "InputPanel/Highlight",
            "Fcitx draws the focused candidate almost as the others (" + decimal(share * 100, 1) +
                " % of its pixels differ): the user cannot tell which one the space bar picks",
            "give InputPanel/Highlight a colour or picture, or "
            "InputPanel/HighlightCandidateColor a colour, that stands out from the others");
    }

    // The overlays of the window's background and of the focused candidate's highlight.
    void overlays(const ViewPicture& drawn, int highlight, bool vertical) {
        // The background's overlay is placed on the whole window. The highlight's overlay is
        // placed on a box the size of the highlight's picture, so its position is measured from
        // that box.
        overlay("InputPanel/Background", panel_.background, theme_.pictures.background.overlay.get(),
                drawn.geometry.window, vertical);
        const Rect& place = drawn.geometry.candidates[std::size_t(highlight)].highlight;
        overlay("InputPanel/Highlight", panel_.highlight, theme_.pictures.highlight.overlay.get(),
                {place.width(), place.height()}, vertical);
    }

private:
    std::optional<double> candidateContrast(const ViewPicture& drawn, const Bitmap& backdrop,
                                            int candidate, Rgba text) const {
        const Rect window = windowRect(drawn.geometry);
        std::optional<double> worst;
        // The backdrop may be translucent, so the text is judged against a white and a black
        // desktop, and the lower of the two ratios is kept.
        for (const Rgb desktop : {Rgb{255, 255, 255}, Rgb{0, 0, 0}}) {
            Rgb sum;
            int count = 0;
            // All the candidate's texts (label, text, comment) are pooled, and their backdrop
            // pixels are averaged into one colour behind the ink.
            for (const DrawnText& drawnText : drawn.texts) {
                if (drawnText.candidate != candidate) {
                    continue;
                }
                const Rect ink = drawnText.ink.intersected(window);
                for (int y = ink.top; y < ink.bottom; ++y) {
                    for (int x = ink.left; x < ink.right; ++x) {
                        const Pixel p = pixelAt(backdrop, x, y);
                        const Rgb behind = composited(p.colour, p.alpha, desktop);
                        sum = {sum.r + behind.r, sum.g + behind.g, sum.b + behind.b};
                        ++count;
                    }
                }
            }
            // No ink pixels on one desktop means none on the other either, so the candidate gets
            // no ratio.
            if (count == 0) {
                return std::nullopt;
            }
            const Rgb behind{sum.r / count, sum.g / count, sum.b / count};
            // A translucent text colour lets the backdrop through, so the text is composited over
            // the average before the ratio is taken.
            const Rgb ink = composited({double(text.r), double(text.g), double(text.b)},
                                       text.a / 255.0, behind);
            const double ratio = contrastRatio(ink, behind);
            worst = worst ? std::min(*worst, ratio) : ratio;
        }
        return worst;
    }

    void describeContrast(LintFinding& finding, bool focused) const {
        // The measure is shown with two places, e.g. 2.5 becomes "2.50:1".
        finding.fcitxDoes = std::string(focused ? "the focused candidate's" : "candidate") +
                            " text stands on what lies behind it at a contrast of " +
                            decimal(finding.measure, 2) +
                            ":1, under the 3:1 that WCAG asks for: hard to read";
        finding.mend = "make " + finding.subject + " darker or lighter, or the " +
                       (focused ? "highlight" : "background") + " behind it";
    }

    void overlay(const std::string& path, const BackgroundConfig& config,
                 cairo_surface_t* picture, Size size, bool vertical) {
        // No picture means no overlay to check. An existing finding for this path stops a second
        // one from the other orientation.
        if (picture == nullptr || find(LintRule::OverlayCut, path + "/Overlay")) {
            return;
        }
        const Size overlaySize = surfaceSize(picture);
        const Point at = overlayPosition(config, size, overlaySize);
        const Rect placed = {at.x, at.y, at.x + overlaySize.cx, at.y + overlaySize.cy};
        const Edges& clip = config.overlayClipMargin;
        // E.g. a 100 x 40 area with no clip margin and a 20 x 20 overlay at (90, 10): placed is
        // (90, 10, 110, 30), shown is (90, 10, 100, 30), so 10 x 20 of it shows.
        const Rect shown =
            placed.intersected({clip.left, clip.top, size.cx - clip.right, size.cy - clip.bottom});
        if (shown == placed) {
            return;
        }
        // The overlay counts as left out when nothing of it shows or when the config asks to hide
        // an oversized overlay; otherwise it is reported as cut.
        const bool hidden = shown.isEmpty() || config.hideOverlayIfOversize;
        add(LintRule::OverlayCut, path + "/Overlay",
            "on the " + orientationName(vertical) + " panel's " + std::to_string(size.cx) +
                " x " + std::to_string(size.cy) + " pixels, Fcitx " +
                (hidden ? "leaves the overlay " + config.overlay + " out" :
                          "cuts the overlay " + config.overlay + " to " +
                              std::to_string(shown.width()) + " x " +
                              std::to_string(shown.height()) + " of its " +
                              std::to_string(overlaySize.cx) + " x " +
                              std::to_string(overlaySize.cy) + " pixels"),
            "move it inside with " + path + "/Gravity and the offsets, lower " + path +
                "/OverlayClipMargin, or make it smaller");
    }

    bool has(LintRule rule) const {
        return std::any_of(findings_.begin(), findings_.end(),
                           [&](const LintFinding& f) { return f.rule == rule; });
    }
    // The pointer points into findings_ and is used before any add, because add's emplace_back can
    // move the vector's elements.
    LintFinding* find(LintRule rule, const std::string& subject) {
        auto it = std::find_if(findings_.begin(), findings_.end(), [&](const LintFinding& f) {
            return f.rule == rule && f.subject == subject;
        });
        return it == findings_.end() ? nullptr : &*it;
    }
    LintFinding& add(LintRule rule, std::string subject, std::string fcitxDoes, std::string mend,
                     double measure = 0) {
        // The severity comes from the rule alone, through severityOf.
        return findings_.emplace_back(LintFinding{rule, severityOf(rule), std::move(subject),
                                                  std::move(fcitxDoes), std::move(mend),
                                                  measure});
    }

    const PanelTheme& theme_;
    const InputPanelConfig& panel_;
    std::vector<LintFinding>& findings_;
};

}  // namespace

bool lintPanel(const PanelTheme& theme, const ViewSettings& settings,
               std::vector<LintFinding>& findings, std::string* why) {
    // One PanelRules serves both orientations, so its checks for repeats span them.
    PanelRules rules(theme, findings);
    FcitxView view;
    for (const bool vertical : {false, true}) {
        ViewSettings oriented = settings;
        oriented.vertical = vertical;
        oriented.scale = 1;  // the rules read the pixels where the geometry puts the parts
        const PanelContent nihao = nihaoPanel();
        PanelContent withPinyin = nihao;
        withPinyin.preedit = kPinyinInPanel;
        PanelContent unfocused = nihao;
        // -1 leaves every candidate unfocused, which gives highlightSeen a picture to compare
        // against.
        unfocused.highlight = -1;
        const std::optional<ViewPicture> drawn = view.draw(theme, nihao, oriented, why);
        const std::optional<ViewPicture> pinyin = view.draw(theme, withPinyin, oriented, why);
        const std::optional<ViewPicture> plain = view.draw(theme, unfocused, oriented, why);
        // Only the layers behind the texts: contrast reads the pixels the ink would stand on.
        const std::optional<ViewPicture> backdrop =
            view.draw(theme, nihao, oriented, why, ViewLayers::BehindTexts);
        // Any failed drawing ends the lint for both orientations.
        if (!drawn || !pinyin || !plain || !backdrop) {
            return false;
        }
        rules.textFits(*drawn, vertical, false);
        rules.textFits(*pinyin, vertical, true);
        rules.contrast(*drawn, backdrop->picture, nihao.highlight);
        rules.highlightSeen(*drawn, *plain, nihao.highlight);
        rules.overlays(*drawn, nihao.highlight, vertical);
    }
    return true;
}

}  // namespace tandel::fcitx
