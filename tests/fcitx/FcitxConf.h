// A theme.conf read back with Fcitx 5's own INI reader, for the tests of the export and import.
#pragma once

#include <map>
#include <string>

namespace tandel::fcitx {

// Each section ("InputPanel/Background") with its keys and their values as Fcitx takes them,
// quotes and escapes undone.
using Conf = std::map<std::string, std::map<std::string, std::string>>;

Conf readWithFcitx(const std::string& text);

}  // namespace tandel::fcitx
