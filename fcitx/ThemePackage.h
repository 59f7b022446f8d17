// A skin's theme as a package for Fcitx 5 users and distributions: a tar.gz holding a folder
// <id>/ with the theme (theme.conf and its pictures), README.md, preview.png (the panel as the
// Fcitx 5 view draws it, horizontal above vertical), LICENSE and a Makefile that installs the
// theme. A theme the lint finds an error in, for Fcitx 5.0 or 5.1, is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FcitxThemeExport.h"
#include "PackageLicense.h"
#include "ThemeLint.h"

namespace tandel::fcitx {

struct PackageOptions {
    ExportOptions theme;
    PackageLicense license = PackageLicense::Mit;
    std::int64_t time = 0;  // seconds since 1970: the files' date and the license's year
};

struct PackageResult {
    std::string id;  // the theme's folder, as Fcitx selects it
    std::vector<LintFinding> findings;  // for 5.0 and 5.1, each once
    FcitxVersion lowestVersion = FcitxVersion::V5_0;  // the first that shows it as meant
    std::optional<std::vector<std::uint8_t>> archive;  // nothing when refused
    std::string problem;                               // why, when refused
};

PackageResult packageTheme(const SkinDocument& document, const PackageOptions& options);

}  // namespace tandel::fcitx
