// The texts of a Fcitx 5 theme package beside the theme: its README.md and the Makefile that
// installs it.
#pragma once

#include <string>
#include <vector>

#include "FcitxValues.h"

namespace tandel::fcitx {

struct ReadmeFacts {
    std::string name, author, description;  // the theme's (UTF-8)
    std::string id;                         // the theme's folder, as Fcitx selects it
    std::string fontLine;                   // classicui.conf's Font= line
    bool vertical = false;
    FcitxVersion lowestVersion = FcitxVersion::V5_0;
    std::vector<std::string> newerKeys;  // the keys that need 5.1, when it does
    std::string licenseId;
};

std::string packageReadme(const ReadmeFacts& facts);

// A Makefile whose install copies files into $(DESTDIR)$(PREFIX)/share/fcitx5/themes/<id>/
// (PREFIX /usr/local by default), and whose uninstall removes that folder. Every name is quoted
// for the shell and for make, whatever characters it holds.
std::string packageMakefile(const std::string& id, const std::vector<std::string>& files);

}  // namespace tandel::fcitx
