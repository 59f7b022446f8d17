#include "PanelLayout.h"

#include <algorithm>
#include <cmath>

namespace tandel::fcitx {
namespace {

// Fcitx shows the page buttons only beside candidates, and only with pictures for both.
bool hasButtons(const PanelMeasures& m) {
    return m.prevButton && m.nextButton && !m.candidates.empty();
}

Rect shrunk(const Rect& rect, const Edges& by) {
    return {rect.left + by.left, rect.top + by.top, rect.right - by.right, rect.bottom - by.bottom};
}

// The highlight's picture around a candidate's text box, and the click region inside it.
void placeHighlight(CandidateGeometry& g, Point box, int width, int height,
                    const InputPanelConfig& panel) {
    const Edges& margin = panel.highlight.margin;
    g.highlight = {box.x - margin.left, box.y - margin.top, box.x + width + margin.right,
                   box.y + height + margin.bottom};
    g.clickRegion = shrunk(g.highlight, panel.highlight.clickMargin);
}

// The highlight of a vertical list spans the window (page buttons included) less the margins,
// when the theme asks for it.
int highlightWidth(int textWidth, int windowWidth, const InputPanelConfig& panel, bool vertical) {
    if (!panel.fullWidthHighlight || !vertical) {
        return textWidth;
    }
    const Edges& content = panel.contentMargin;
    const Edges& text = panel.textMargin;
    return windowWidth - content.left - content.right - text.right - text.left;
}

// Fcitx 5.0: every line and candidate is font-high plus the text margins, candidates put side by
// side (or one below the other) with their labels, text after label; a row's candidates share
// its height. The page buttons go into the bottom-right corner inside the content margin,
// beside the text, which they make no taller. 5.0 knows no comments: its input methods put
// them into the text.
PanelGeometry layout50(const PanelMeasures& m, const InputPanelConfig& panel, bool vertical) {
    const Edges& content = panel.contentMargin;
    const Edges& textMargin = panel.textMargin;
    const int extraWidth = textMargin.left + textMargin.right;
    const int extraHeight = textMargin.top + textMargin.bottom;
    const int fontHeight = m.fontHeight;

    int width = 0;
    int height = 0;
    for (const std::optional<int>& line : {m.preeditWidth, m.auxWidth}) {
        if (line) {
            height += fontHeight + extraHeight;
            width = std::max(width, *line + extraWidth);
        }
    }
    int listWidth = 0;
    int listHeight = 0;
    for (const CandidateMeasure& c : m.candidates) {
        int w = 0;
        int h = 0;
        for (const TextMeasure* t : {&c.label, &c.text}) {
            if (!t->empty) {
                w += t->width;
                h = std::max(h, std::max(1, t->lines) * fontHeight + extraHeight);
            }
        }
        w += extraWidth;
        if (vertical) {
            listHeight += h;
            listWidth = std::max(listWidth, w);
        } else {
            listWidth += w;
            listHeight = std::max(listHeight, h);
        }
    }
    width = std::max(width, listWidth) + content.left + content.right;
    height += listHeight + content.top + content.bottom;
    const bool buttons = hasButtons(m);
    if (buttons) {
        width += m.prevButton->cx + m.nextButton->cx;
    }

    PanelGeometry g;
    g.window = {width, height};
    int linesHeight = 0;
    if (m.preeditWidth) {
        g.preedit = {content.left + textMargin.left, content.top + textMargin.top};
        linesHeight += fontHeight + extraHeight;
    }
    if (m.auxWidth) {
        g.aux = {content.left + textMargin.left, content.top + textMargin.top + linesHeight};
        linesHeight += fontHeight + extraHeight;
    }
    int along = 0;
    for (const CandidateMeasure& c : m.candidates) {
        const Point box = {content.left + textMargin.left + (vertical ? 0 : along),
                           content.top + textMargin.top + linesHeight + (vertical ? along : 0)};
        const int labelWidth = c.label.empty ? 0 : c.label.width;
        const int textWidth = c.text.empty ? 0 : c.text.width;
        const int labelHeight = c.label.empty ? 0 : fontHeight * c.label.lines;
        const int textHeight = c.text.empty ? 0 : fontHeight * c.text.lines;
        int boxHeight = 0;
        if (vertical) {
            boxHeight = std::max({fontHeight, labelHeight, textHeight});
            along += boxHeight + extraHeight;
        } else {
            boxHeight = listHeight - extraHeight;
            along += textWidth + labelWidth + extraWidth;
        }
        CandidateGeometry& cg = g.candidates.emplace_back();
        cg.label = box;
        cg.text = {box.x + labelWidth, box.y};
        cg.comment = {cg.text.x + textWidth, box.y};
        placeHighlight(cg, box, highlightWidth(labelWidth + textWidth, width, panel, vertical),
                       boxHeight, panel);
    }
    if (buttons) {
        g.nextButton = Point{width - content.right - m.nextButton->cx,
                             height - content.bottom - m.nextButton->cy};
        g.prevButton =
            Point{g.nextButton->x - m.prevButton->cx, height - content.bottom - m.prevButton->cy};
    }
    return g;
}

// Yoga rounds a position that falls between pixels to the nearer one, halves up.
int yogaRounded(double value) {
    return int(std::floor(value + 0.5));
}

// The size of a candidate's box in Yoga's tree: its label, text and comment in a row, each as
// high as its lines in its own font even when empty, centred across the row's height.
struct CandidateBox {
    int labelWidth, textWidth, commentWidth;
    int labelHeight, textHeight, commentHeight;
    int width() const { return labelWidth + textWidth + commentWidth; }
    int height() const { return std::max({labelHeight, textHeight, commentHeight}); }
};

CandidateBox candidateBox(const CandidateMeasure& c) {
    auto width = [](const TextMeasure& t) { return t.empty ? 0 : t.width; };
    auto height = [](const TextMeasure& t) { return t.fontHeight * std::max(1, t.lines); };
    return {width(c.label),  width(c.text),  width(c.comment),
            height(c.label), height(c.text), height(c.comment)};
}

// Fcitx 5.1: a row of the text and the page buttons inside the content margin; the text a column
// of the preedit line and a lower part, which holds the aux line and the list, in a row for a
// horizontal list and in a column for a vertical one. Each line and candidate has the text
// margins around it. Boxes stretch across their parent's line: the candidates of a vertical list
// are as wide as the widest line, and the page buttons' box is as high as the text.
PanelGeometry layout51(const PanelMeasures& m, const InputPanelConfig& panel, bool vertical) {
    const Edges& content = panel.contentMargin;
    const Edges& textMargin = panel.textMargin;
    const int extraWidth = textMargin.left + textMargin.right;
    const int extraHeight = textMargin.top + textMargin.bottom;
    auto lineSize = [&](const std::optional<int>& line) {
        return line ? Size{*line + extraWidth, m.fontHeight + extraHeight} : Size{};
    };
    const Size upper = lineSize(m.preeditWidth);
    const Size aux = lineSize(m.auxWidth);

    std::vector<CandidateBox> boxes;
    Size list;
    for (const CandidateMeasure& c : m.candidates) {
        const CandidateBox& box = boxes.emplace_back(candidateBox(c));
        const Size outer = {box.width() + extraWidth, box.height() + extraHeight};
        list = vertical ? Size{std::max(list.cx, outer.cx), list.cy + outer.cy}
                        : Size{list.cx + outer.cx, std::max(list.cy, outer.cy)};
    }
    const Size lower = vertical ? Size{std::max(aux.cx, list.cx), aux.cy + list.cy}
                                : Size{aux.cx + list.cx, std::max(aux.cy, list.cy)};
    const Size main = {std::max(upper.cx, lower.cx), upper.cy + lower.cy};
    const bool buttons = hasButtons(m);
    const int buttonsWidth = buttons ? m.prevButton->cx + m.nextButton->cx : 0;

    PanelGeometry g;
    g.window = {content.left + main.cx + buttonsWidth + content.right,
                content.top + main.cy + content.bottom};
    g.preedit = {content.left + textMargin.left, content.top + textMargin.top};
    g.aux = {content.left + textMargin.left, content.top + upper.cy + textMargin.top};
    Point at = vertical ? Point{content.left, content.top + upper.cy + aux.cy}
                        : Point{content.left + aux.cx, content.top + upper.cy};
    for (const CandidateBox& box : boxes) {
        const Point inner = {at.x + textMargin.left, at.y + textMargin.top};
        const int innerWidth = vertical ? main.cx - extraWidth : box.width();
        const int innerHeight = box.height();
        auto centred = [&](int height) {
            return inner.y + yogaRounded((innerHeight - height) / 2.0);
        };
        CandidateGeometry& cg = g.candidates.emplace_back();
        cg.label = {inner.x, centred(box.labelHeight)};
        cg.text = {inner.x + box.labelWidth, centred(box.textHeight)};
        cg.comment = {cg.text.x + box.textWidth, centred(box.commentHeight)};
        placeHighlight(cg, inner, highlightWidth(innerWidth, g.window.cx, panel, vertical),
                       innerHeight, panel);
        if (vertical) {
            at.y += innerHeight + extraHeight;
        } else {
            at.x += box.width() + extraWidth;
        }
    }
    if (buttons) {
        const int left = content.left + main.cx;
        const int top = content.top;
        auto buttonTop = [&](int height) {
            // Fcitx takes these in doubles and keeps the whole part.
            auto middleOf = [&](const Rect& r) { return int(r.top + (r.height() - height) / 2.0); };
            switch (panel.pageButtonAlignment) {
                case PageButtonAlignment::Top: return top;
                case PageButtonAlignment::FirstCandidate:
                    return middleOf(g.candidates.front().clickRegion);
                case PageButtonAlignment::Center: return int(top + (main.cy - height) / 2.0);
                case PageButtonAlignment::LastCandidate:
                    return middleOf(g.candidates.back().clickRegion);
                case PageButtonAlignment::Bottom: break;
            }
            return top + main.cy - height;
        };
        g.prevButton = Point{left, buttonTop(m.prevButton->cy)};
        g.nextButton = Point{left + m.prevButton->cx, buttonTop(m.nextButton->cy)};
    }
    return g;
}

}  // namespace

PanelGeometry layoutPanel(const PanelMeasures& measures, const InputPanelConfig& panel,
                          bool vertical, FcitxVersion version) {
    return version == FcitxVersion::V5_0 ? layout50(measures, panel, vertical)
                                         : layout51(measures, panel, vertical);
}

}  // namespace tandel::fcitx
