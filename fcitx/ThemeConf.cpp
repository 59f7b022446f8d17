/*
 * Holds theme.conf keys in the order they were added and writes them as INI text. Sections and
 * keys are found by linear search, so set never creates a duplicate of either.
 */
#include "ThemeConf.h"

#include <algorithm>

#include "IniText.h"

namespace tandel::fcitx {

void ThemeConf::set(std::string_view section, std::string_view key, std::string_view value) {
    auto named = std::find_if(sections_.begin(), sections_.end(),
                              [&](const Section& s) { return s.name == section; });
    if (named == sections_.end()) {
        named = sections_.insert(sections_.end(), Section{std::string(section), {}});
    }
    auto entry = std::find_if(named->entries.begin(), named->entries.end(),
                              [&](const auto& e) { return e.first == key; });
    if (entry != named->entries.end()) {
        entry->second = value;
    } else {
        named->entries.emplace_back(key, value);
    }
}

void ThemeConf::set(std::string_view section, std::string_view key, int value) {
    set(section, key, std::to_string(value));
}

// A later set that adds entries may move the strings this pointer refers to.
const std::string* ThemeConf::find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (s.name != section) {
            continue;
        }
        for (const auto& [name, value] : s.entries) {
            if (name == key) {
                return &value;
            }
        }
    }
    return nullptr;
}

std::string ThemeConf::text() const {
    std::string out;
    for (const Section& s : sections_) {
        // Example: sections A and B give "[A]\nk=v\n\n[B]\n..." with a blank line between sections
        // and none before the first. Each value passes through escapeValue.
        if (!out.empty()) {
            out += '\n';
        }
        out += '[' + s.name + "]\n";
        for (const auto& [key, value] : s.entries) {
            out += key + '=' + escapeValue(value) + '\n';
        }
    }
    return out;
}

}  // namespace tandel::fcitx
