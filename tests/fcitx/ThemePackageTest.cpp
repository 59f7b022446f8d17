// The package of a skin's theme: what the archive holds, the license's text and how the choice
// is kept, and the refusal of a theme with errors.
#include "ThemePackage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SkinDocument.h"
#include "SkinInfo.h"
#include "TarReading.h"
#include "TextCodec.h"

namespace tandel::fcitx {
namespace {

// 2024-06-01, UTC.
constexpr std::int64_t kTime = 1717200000;

// The header gets the given name, a fixed author, an empty email and a description. The email rule
// accepts the empty email, and an empty returned string means applySkinInfo refused nothing.
SkinDocument skinNamed(const std::u16string& name) {
    SkinDocument document;
    EXPECT_EQ(applySkinInfo(document.header, {name, u"Li Bai", u"", u"山水"},
                            EmailRule::OptionalWhenEmpty),
              "");
    return document;
}

// Unpacks the gzip tar. A missing archive or a failed read is recorded as a failure and gives an
// empty list, so later lookups fail with their own messages instead of crashing.
std::vector<testing::TarMember> membersOf(const PackageResult& result) {
    EXPECT_TRUE(result.archive) << result.problem;
    std::string why;
    const auto members = result.archive ? testing::readTarGz(*result.archive, &why) : std::nullopt;
    EXPECT_TRUE(members) << why;
    return members.value_or(std::vector<testing::TarMember>{});
}

// Gives the member's bytes as text, or an empty string with a recorded failure when the path is
// not in the archive.
std::string textOf(const std::vector<testing::TarMember>& members, const std::string& path) {
    auto it = std::find_if(members.begin(), members.end(),
                           [&](const testing::TarMember& m) { return m.path == path; });
    EXPECT_NE(it, members.end()) << path;
    return it == members.end() ? "" : std::string(it->bytes.begin(), it->bytes.end());
}

// The archive is expected in a fixed order: the folder entry, theme.conf, the pictures in
// exportFcitxTheme's order, then LICENSE, README.md, preview.png and Makefile. Every member
// carries options.time as its modification time, and theme.conf matches what exportFcitxTheme
// produces with the same theme options.
TEST(ThemePackageTest, TheArchiveHoldsTheThemeAndWhatPublishesIt) {
    const SkinDocument document = skinNamed(u"Ink wash");
    PackageOptions options;
    options.time = kTime;
    const PackageResult result = packageTheme(document, options);
    EXPECT_EQ(result.id, "Ink wash");
    const std::vector<testing::TarMember> members = membersOf(result);
    const FcitxTheme theme = exportFcitxTheme(document, options.theme);
    std::vector<std::string> expected = {"Ink wash/", "Ink wash/theme.conf"};
    for (const ThemeFile& picture : theme.pictures) {
        expected.push_back("Ink wash/" + picture.name);
    }
    for (const char* file : {"LICENSE", "README.md", "preview.png", "Makefile"}) {
        expected.push_back(std::string("Ink wash/") + file);
    }
    std::vector<std::string> paths;
    for (const testing::TarMember& member : members) {
        paths.push_back(member.path);
        EXPECT_EQ(member.mtime, kTime) << member.path;
    }
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(textOf(members, "Ink wash/theme.conf"), theme.text);

    // The README must hold, among others, the title and description, the install folder under
    // /usr/local, the config lines to choose the theme and its font, the lowest Fcitx version, and
    // the licence line.
    const std::string readme = textOf(members, "Ink wash/README.md");
    for (const std::string& part :
         {std::string("# Ink wash\n\n山水\n"), std::string("by Li Bai"),
          std::string("](preview.png)"), std::string("/usr/local/share/fcitx5/themes/Ink wash/"),
          std::string("    Theme=\"Ink wash\"\n"), "    " + fontLine(theme) + "\n",
          std::string("Vertical Candidate List=False"),
          "Fcitx " + std::string(versionName(result.lowestVersion)) + " and later",
          std::string("MIT: see `LICENSE`")}) {
        EXPECT_NE(readme.find(part), std::string::npos) << part << " in\n" << readme;
    }
    const std::string makefile = textOf(members, "Ink wash/Makefile");
    // The install command quotes the path, because the theme's folder name contains a space.
    EXPECT_NE(makefile.find("PREFIX ?= /usr/local\n"), std::string::npos);
    EXPECT_NE(makefile.find("install -D -m 644 'theme.conf' \"$(DESTDIR)$(PREFIX)\""
                            "'/share/fcitx5/themes/Ink wash/theme.conf'"),
              std::string::npos)
        << makefile;
    const std::string preview = textOf(members, "Ink wash/preview.png");
    // preview.png must begin with the PNG signature.
    EXPECT_TRUE(preview.starts_with("\x89PNG"));
}

TEST(ThemePackageTest, TheLowestVersionIsTheOneWhoseKeysTheThemeUses) {
    const PackageResult result = packageTheme(skinNamed(u"Ink wash"), {});
    const bool newer = std::any_of(result.findings.begin(), result.findings.end(),
                                   [](const LintFinding& f) { return f.rule == LintRule::NewerKey; });
    // The lowest version is expected to be 5.1 exactly when the package's findings include
    // NewerKey, and 5.0 otherwise.
    EXPECT_EQ(result.lowestVersion, newer ? FcitxVersion::V5_1 : FcitxVersion::V5_0);
}

// For each licence the test checks that the id maps back to the same licence, that the text holds
// a passage of it and the year with the author, and that no brace is left in it. A package built
// with that licence must then carry the same text in LICENSE and name the id in the README.
TEST(ThemePackageTest, EachLicensesText) {
    const struct {
        PackageLicense license;
        const char* id;
        const char* mark;
    } cases[] = {
        {PackageLicense::Mit, "MIT", "Permission is hereby granted, free of charge"},
        {PackageLicense::CcBy4, "CC-BY-4.0", "https://creativecommons.org/licenses/by/4.0/"},
        {PackageLicense::CcBySa4, "CC-BY-SA-4.0", "https://creativecommons.org/licenses/by-sa/4.0/"},
        {PackageLicense::Gpl3OrLater, "GPL-3.0-or-later",
         "either version 3 of the License, or\n(at your option) any later version."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(licenseId(c.license), c.id);
        EXPECT_EQ(licenseWithId(c.id), c.license);
        const std::string text = licenseText(c.license, "Ink wash", "Li Bai", 2024);
        EXPECT_NE(text.find(c.mark), std::string::npos) << c.id;
        EXPECT_NE(text.find("2024 Li Bai"), std::string::npos) << c.id << ":\n" << text;
        EXPECT_EQ(text.find('{'), std::string::npos) << c.id << ":\n" << text;

        PackageOptions options;
        options.license = c.license;
        options.time = kTime;
        const std::vector<testing::TarMember> members =
            membersOf(packageTheme(skinNamed(u"Ink wash"), options));
        EXPECT_EQ(textOf(members, "Ink wash/LICENSE"), text) << c.id;
        EXPECT_NE(textOf(members, "Ink wash/README.md").find(std::string(c.id) + ": see"),
                  std::string::npos);
    }
    // An id outside the four gives no licence.
    EXPECT_EQ(licenseWithId("BSD"), std::nullopt);
}

// Fresh settings keep no licence. Keeping one writes a single License line with its id, and an id
// that names no licence reads back as none.
TEST(ThemePackageTest, TheChoiceOfLicenseIsKeptInTheSettings) {
    FcitxSettings settings;
    EXPECT_EQ(keptLicense(settings), std::nullopt);
    keepLicense(PackageLicense::CcBySa4, settings);
    EXPECT_EQ(settings.text(kPackageConf), "License=CC-BY-SA-4.0\n");
    EXPECT_EQ(keptLicense(settings), PackageLicense::CcBySa4);
    settings.setText(kPackageConf, "License=Unknown\n");
    EXPECT_EQ(keptLicense(settings), std::nullopt);
}

TEST(ThemePackageTest, AThemeWithAnErrorIsRefused) {
    // The folder name comes from the skin's name, so "default" trips ReservedName, an error, and
    // no archive is built.
    const PackageResult result = packageTheme(skinNamed(u"default"), {});
    EXPECT_FALSE(result.archive);
    EXPECT_NE(result.problem.find("mend them"), std::string::npos) << result.problem;
    EXPECT_TRUE(hasLintErrors(result.findings));
    EXPECT_EQ(result.findings.front().rule, LintRule::ReservedName);
}

}  // namespace
}  // namespace tandel::fcitx
