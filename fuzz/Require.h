// What a fuzz target asserts beyond the sanitizers: a broken promise stops the run with a
// message, so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tandel::fuzz {

inline void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

// The text's lines, each with its line break; the last may have none.
inline std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end == std::string_view::npos ? end : end + 1));
        text.remove_prefix(lines.back().size());
    }
    return lines;
}

// Requires that a rewriting of before into after kept every line that ours() does not claim,
// in order and byte for byte: only the last line, when it had no line break, may gain one.
template <typename Ours>
void requireOtherLinesKept(std::string_view before, std::string_view after, Ours ours) {
    std::vector<std::string_view> kept, found;
    for (std::string_view line : linesOf(before)) {
        if (!ours(line)) {
            kept.push_back(line);
        }
    }
    for (std::string_view line : linesOf(after)) {
        if (!ours(line)) {
            found.push_back(line);
        }
    }
    bool same = kept.size() == found.size();
    for (std::size_t i = 0; same && i < kept.size(); ++i) {
        const bool gainedBreak =
            i + 1 == kept.size() && !kept[i].ends_with('\n') && found[i].starts_with(kept[i]) &&
            (found[i].substr(kept[i].size()) == "\n" || found[i].substr(kept[i].size()) == "\r\n");
        same = found[i] == kept[i] || gainedBreak;
    }
    require(same, "every line that is not ours comes back unchanged");
}

}  // namespace tandel::fuzz
