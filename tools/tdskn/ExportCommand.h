// tdskn export-fcitx5: a skin's candidate window as a Fcitx 5 theme.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"
#include "FcitxThemeExport.h"

namespace tandel::tdskn {

int runExportFcitx5(const std::vector<std::string>& args);

// The export's options as --vertical and --name give them, for every command that exports.
fcitx::ExportOptions exportOptionsOf(const Arguments& a);

}  // namespace tandel::tdskn
