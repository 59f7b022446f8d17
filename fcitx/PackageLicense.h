// The license a Fcitx 5 theme package is published under: the author's choice, kept in the
// skin's Fcitx 5 settings (package.conf) so that the next package offers it again, and the text
// of its LICENSE file. MIT's text is whole; for the GPL and the Creative Commons licenses, whose
// texts are long, the file holds the licenses' standard notice and where the full text is.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "FcitxSettings.h"

namespace tandel::fcitx {

enum class PackageLicense { Mit, CcBy4, CcBySa4, Gpl3OrLater };

// Their SPDX identifiers, in the order of the enum.
inline constexpr std::array<std::string_view, 4> kLicenseIds = {"MIT", "CC-BY-4.0", "CC-BY-SA-4.0",
                                                                "GPL-3.0-or-later"};
std::string_view licenseId(PackageLicense license);
std::optional<PackageLicense> licenseWithId(std::string_view id);

// The settings' file that keeps the choice ("License=MIT").
inline constexpr std::string_view kPackageConf = "package.conf";
std::optional<PackageLicense> keptLicense(const FcitxSettings& settings);
void keepLicense(PackageLicense license, FcitxSettings& settings);

// The LICENSE file for the work called name, by author, in year.
std::string licenseText(PackageLicense license, std::string_view name, std::string_view author,
                        int year);

}  // namespace tandel::fcitx
