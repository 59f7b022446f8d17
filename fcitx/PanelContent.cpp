/*
 * Gives candidate texts the labels of Fcitx's selection keys. It also builds the sample "nihao"
 * panel from kNihaoCandidates, leaving PanelContent's defaults: no preedit or aux line, the first
 * candidate highlighted, and a next page.
 */
#include "PanelContent.h"

namespace tandel::fcitx {
namespace {

// Fcitx keeps labels for ten selection keys.
constexpr std::size_t kLabelledCandidates = 10;

}  // namespace

std::vector<PanelCandidate> numberedCandidates(std::span<const std::string> texts) {
    std::vector<PanelCandidate> candidates;
    candidates.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string label;
        if (i < kLabelledCandidates) {
            // (i + 1) % 10 gives the tenth candidate "0. ", because key 0 follows 9. Candidates
            // from index 10 on keep an empty label.
            label = std::to_string((i + 1) % 10) + ". ";
        }
        candidates.push_back({std::move(label), texts[i], {}});
    }
    return candidates;
}

PanelContent nihaoPanel() {
    const std::vector<std::string> texts(std::begin(kNihaoCandidates), std::end(kNihaoCandidates));
    PanelContent content;
    content.candidates = numberedCandidates(texts);
    return content;
}

}  // namespace tandel::fcitx
