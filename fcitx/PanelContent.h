// What an input method hands Fcitx 5's input panel to show: the texts of its lines and
// candidates, which candidate is highlighted and which pages there are.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandel::fcitx {

struct PanelCandidate {
    std::string label;    // "1. "
    std::string text;     // UTF-8; a line break starts another line
    std::string comment;  // shown after the text by Fcitx 5.1, in its own colour and size
};

struct PanelContent {
    // The upper line: the pinyin, when the input method shows it in the panel rather than in the
    // application; the cursor stands at its end.
    std::string preedit;
    // The line between the preedit and the candidates (Fcitx's "aux down").
    std::string aux;
    std::vector<PanelCandidate> candidates;
    int highlight = 0;  // the highlighted candidate's index; -1 for none
    bool hasPrev = false, hasNext = true;
};

// The candidates with the labels Fcitx gives the selection keys 1 to 9 and 0 ("1. " ... "0. ");
// the eleventh and later get none, as in Fcitx.
std::vector<PanelCandidate> numberedCandidates(std::span<const std::string> texts);

// The candidates Fcitx 5.0.21 with fcitx5-chinese-addons' pinyin shows for "nihao" with emoji,
// spelling and cloud candidates off.
inline constexpr std::string_view kNihaoCandidates[] = {"你好", "你", "拟", "泥", "逆", "匿", "妳"};

// That panel with the pinyin in the application (Fcitx's default): the seven candidates, the
// first highlighted, on the first of several pages.
PanelContent nihaoPanel();

}  // namespace tandel::fcitx
