/*
 * Converts the license enum to and from its identifier by position in kLicenseIds, and keeps the
 * chosen license as a single "License=" line in the settings' package.conf. It builds a LICENSE
 * text from the embedded file named after the identifier, filling in its {name}, {author} and
 * {year} placeholders. keptLicense gives nullopt when the file is missing or unparsable, lacks the
 * key, or holds an identifier not in the list.
 */
#include "PackageLicense.h"

#include "EmbeddedFile.h"
#include "ThemeIni.h"

namespace tandel {
extern const EmbeddedFile kLicenseTexts[];
}

namespace tandel::fcitx {
namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not replaced again and the loop ends: replacing "{name}" by "{name}!" in "{name}" gives
    // "{name}!".
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string_view licenseId(PackageLicense license) {
    return kLicenseIds[std::size_t(license)];
}

std::optional<PackageLicense> licenseWithId(std::string_view id) {
    for (std::size_t i = 0; i < kLicenseIds.size(); ++i) {
        if (kLicenseIds[i] == id) {
            // The index becomes the enum value, which holds only because kLicenseIds lists the
            // identifiers in the enum's order.
            return PackageLicense(i);
        }
    }
    return std::nullopt;
}

std::optional<PackageLicense> keptLicense(const FcitxSettings& settings) {
    const std::vector<std::uint8_t>* conf = settings.find(kPackageConf);
    if (conf == nullptr) {
        return std::nullopt;
    }
    const std::optional<IniFile> ini = IniFile::parse(textOf(*conf), FcitxVersion::V5_1, nullptr);
    const std::string* id = ini ? ini->find("License") : nullptr;
    return id != nullptr ? licenseWithId(*id) : std::nullopt;
}

void keepLicense(PackageLicense license, FcitxSettings& settings) {
    // Overwrites the whole file with this one line.
    settings.setText(kPackageConf, "License=" + std::string(licenseId(license)) + "\n");
}

std::string licenseText(PackageLicense license, std::string_view name, std::string_view author,
                        int year) {
    const std::string file = std::string(licenseId(license)) + ".txt";
    std::string text;
    // The embedded table ends at an entry whose name is null. If no entry matches, text stays
    // empty and the result is an empty string.
    for (const EmbeddedFile* f = kLicenseTexts; f->name != nullptr; ++f) {
        if (file == f->name) {
            text.assign(reinterpret_cast<const char*>(f->data), f->size);
        }
    }
    replaceAll(text, "{name}", name);
    replaceAll(text, "{author}", author);
    replaceAll(text, "{year}", std::to_string(year));
    return text;
}

}  // namespace tandel::fcitx
