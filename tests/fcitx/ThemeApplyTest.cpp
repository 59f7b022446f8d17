// A skin applied to the user's Fcitx 5 when none runs: installed where Fcitx 5 reads a user's
// themes, selected, and said to take effect at the next start.
#include "ThemeApply.h"

#include <gtest/gtest.h>

#include "IniText.h"
#include "ScopedEnvironment.h"
#include "SkinDocument.h"
#include "TestFiles.h"
#include "TextCodec.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TemporaryFolder;

// The bytes become a string unchanged, so UTF-8 folder names such as 水墨 compare byte for byte.
std::string fileText(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = testing::readFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(ThemeApplyTest, WithoutARunningFcitxTheThemeIsInstalledAndSelectedForTheNextStart) {
    // One home serves all cases, so classicui.conf is shared: each case's Theme and Vertical
    // Candidate List replace the previous case's values in place.
    TemporaryFolder home;
    struct Case {
        const char* what;
        const char* busAddress;  // DBUS_SESSION_BUS_ADDRESS, or null for none
        const char16_t* skinName;
        std::optional<std::string> name;
        bool vertical;
        const char* folder;  // the theme's folder name
    } cases[] = {
        {"no session bus at all", nullptr, u"水墨", std::nullopt, false, "水墨"},
        {"a session bus that is gone", "unix:path=/nonexistent/bus", u"水墨", "Ink wash", true,
         "Ink wash"},
        {"a name Fcitx keeps for itself", nullptr, u"default", std::nullopt, false,
         "default-tandel"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env;
        env.Set("XDG_DATA_HOME", (home / "data").string());
        env.Set("XDG_CONFIG_HOME", (home / "config").string());
        // With the bus address unset or unreachable and no socket in the runtime folder, any
        // reload finds no Fcitx, so the result must be NotRunning.
        env.Set("XDG_RUNTIME_DIR", (home / "run").string());  // without a bus socket
        if (c.busAddress) {
            env.Set("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        } else {
            env.Unset("DBUS_SESSION_BUS_ADDRESS");
        }
        SkinDocument document;
        setFixedText(document.header.name, c.skinName);
        ExportOptions options;
        options.vertical = c.vertical;
        options.name = c.name;
        std::string why;
        // The third argument is the path of the skin file, empty here. why receives the reason
        // when nothing is returned.
        const std::optional<AppliedTheme> applied = applyFcitxTheme(document, options, {}, &why);
        ASSERT_TRUE(applied) << c.what << ": " << why;
        const fs::path folder = home / "data" / "fcitx5" / "themes" / c.folder;
        const fs::path conf = home / "config" / "fcitx5" / "conf" / "classicui.conf";
        EXPECT_EQ(applied->name, c.folder) << c.what;
        EXPECT_EQ(applied->folder, folder) << c.what;
        EXPECT_EQ(applied->conf, conf) << c.what;
        EXPECT_EQ(applied->reload, ReloadResult::NotRunning) << c.what << applied->reloadProblem;
        // The theme.conf on disk must be byte for byte the IniText held in the result.
        EXPECT_EQ(fileText(folder / "theme.conf"), applied->theme.conf.text()) << c.what;
        EXPECT_TRUE(fs::exists(folder / "panel.png")) << c.what;
        // classicui.conf holds exactly two keys: Theme, escaped as Fcitx reads values, and
        // Vertical Candidate List as True or False.
        EXPECT_EQ(fileText(conf), "Theme=" + escapeValue(c.folder) + "\nVertical Candidate List=" +
                                      (c.vertical ? "True" : "False") + "\n")
            << c.what;
        EXPECT_FALSE(applied->theme.notices.empty()) << c.what << ": the status bar at least";
    }
}

TEST(ThemeApplyTest, ApplyingAgainReplacesTheThemeAndKeepsTheUsersOtherSettings) {
    TemporaryFolder home;
    ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", (home / "data").string());
    env.Set("XDG_CONFIG_HOME", (home / "config").string());
    env.Unset("DBUS_SESSION_BUS_ADDRESS");
    env.Unset("XDG_RUNTIME_DIR");
    const fs::path conf = home / "config" / "fcitx5" / "conf" / "classicui.conf";
    // A pre-existing conf with comments and a Font key must keep all of them. Theme is replaced
    // where it stands, and Vertical Candidate List is added after it.
    const std::string mine = "# Font\nFont=\"Noto Sans 13\"\n# Theme\nTheme=default\n";
    fs::create_directories(conf.parent_path());
    testing::writeFile(conf, std::vector<std::uint8_t>(mine.begin(), mine.end()));

    SkinDocument document;
    setFixedText(document.header.name, u"水墨");
    std::string why;
    ASSERT_TRUE(applyFcitxTheme(document, {}, {}, &why)) << why;
    // Changing the colour between the two applications shows that the second one writes over the
    // first theme.conf: 0xFF00FF00, read as alpha then red, green and blue, is written as
    // NormalColor=#00ff00ff.
    document.comboH.candText.colour = 0xFF00FF00;
    const std::optional<AppliedTheme> again = applyFcitxTheme(document, {}, {}, &why);
    ASSERT_TRUE(again) << why;
    EXPECT_NE(fileText(again->folder / "theme.conf").find("NormalColor=#00ff00ff\n"),
              std::string::npos);
    EXPECT_EQ(
        fileText(conf),
        "# Font\nFont=\"Noto Sans 13\"\n# Theme\nTheme=水墨\nVertical Candidate List=False\n");
}

TEST(ThemeApplyTest, TheSkinFileIsNeverWrittenOverAndNothingIsSelectedThen) {
    TemporaryFolder home;
    ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", (home / "data").string());
    env.Set("XDG_CONFIG_HOME", (home / "config").string());
    env.Unset("DBUS_SESSION_BUS_ADDRESS");
    // The skin file lies at panel.png inside the very theme folder the export would fill, so
    // applying must fail and leave its three bytes as they were.
    const fs::path skin = home / "data" / "fcitx5" / "themes" / "水墨" / "panel.png";
    fs::create_directories(skin.parent_path());
    testing::writeFile(skin, std::vector<std::uint8_t>{1, 2, 3});
    SkinDocument document;
    setFixedText(document.header.name, u"水墨");
    std::string why;
    EXPECT_FALSE(applyFcitxTheme(document, {}, skin, &why));
    EXPECT_TRUE(why.starts_with("refusing to write over the skin file")) << why;
    EXPECT_EQ(testing::readFile(skin), (std::vector<std::uint8_t>{1, 2, 3}));
    // The refusal comes before anything is selected, so classicui.conf is never created.
    EXPECT_FALSE(fs::exists(home / "config" / "fcitx5" / "conf" / "classicui.conf"));
}

}  // namespace
}  // namespace tandel::fcitx
