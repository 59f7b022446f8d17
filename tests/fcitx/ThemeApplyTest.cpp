// A skin applied to the user's Fcitx 5 when none runs: installed where Fcitx 5 reads a user's
// themes, selected, and said to take effect at the next start.
#include "ThemeApply.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ApplyHistory.h"
#include "IniText.h"
#include "ListeningSocket.h"
#include "ScopedEnvironment.h"
#include "SkinDocument.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "ThemeFolder.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TemporaryFolder;

// The theme applied with options; nothing, with why, when it was not installed.
std::optional<AppliedTheme> applied(const SkinDocument& document, const ApplyOptions& options,
                                    const fs::path& keep, std::string* why,
                                    InstallResult* result = nullptr) {
    AppliedTheme theme;
    const InstallResult r = applyFcitxTheme(document, options, keep, theme, why);
    if (result != nullptr) {
        *result = r;
    }
    return r == InstallResult::Installed ? std::optional(std::move(theme)) : std::nullopt;
}

// A home of its own, no session bus and no system themes but the test's.
struct IsolatedHome {
    IsolatedHome() {
        env.Set("XDG_DATA_HOME", (home / "data").string());
        env.Set("XDG_CONFIG_HOME", (home / "config").string());
        env.Set("XDG_DATA_DIRS", (home / "system").string());
        env.Unset("DBUS_SESSION_BUS_ADDRESS");
        env.Unset("XDG_RUNTIME_DIR");
    }
    fs::path themes() const { return home / "data" / "fcitx5" / "themes"; }
    fs::path conf() const { return home / "config" / "fcitx5" / "conf" / "classicui.conf"; }
    void write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        testing::writeFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    TemporaryFolder home;
    ScopedEnvironment env;
};

TEST(ThemeApplyTest, WithoutARunningFcitxTheThemeIsInstalledAndSelectedForTheNextStart) {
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
        {"a system theme's name", nullptr, u"Material", std::nullopt, false, "Material-tandel"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env;
        env.Set("XDG_DATA_HOME", (home / "data").string());
        env.Set("XDG_CONFIG_HOME", (home / "config").string());
        env.Set("XDG_DATA_DIRS", (home / "system").string());
        env.Set("XDG_RUNTIME_DIR", (home / "run").string());  // without a bus socket
        if (c.busAddress) {
            env.Set("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        } else {
            env.Unset("DBUS_SESSION_BUS_ADDRESS");
        }
        // A theme installed for every user, whose name a user's theme must not take.
        fs::create_directories(home / "system" / "fcitx5" / "themes" / "Material");
        SkinDocument document;
        setFixedText(document.header.name, c.skinName);
        ApplyOptions options;
        options.theme.vertical = c.vertical;
        options.theme.name = c.name;
        std::string why;
        const std::optional<AppliedTheme> applied = fcitx::applied(document, options, {}, &why);
        ASSERT_TRUE(applied) << c.what << ": " << why;
        const fs::path folder = home / "data" / "fcitx5" / "themes" / c.folder;
        const fs::path conf = home / "config" / "fcitx5" / "conf" / "classicui.conf";
        EXPECT_EQ(applied->name, c.folder) << c.what;
        EXPECT_EQ(applied->folder, folder) << c.what;
        EXPECT_EQ(applied->conf, conf) << c.what;
        EXPECT_EQ(applied->reload, ReloadResult::NotRunning) << c.what << applied->reloadProblem;
        EXPECT_EQ(testing::readText(folder / "theme.conf"), applied->theme.text) << c.what;
        EXPECT_TRUE(fs::exists(folder / "panel.png")) << c.what;
        EXPECT_EQ(testing::readText(conf), "Theme=" + escapeValue(c.folder) + "\nVertical Candidate List=" +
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
    const std::string mine = "# Font\nFont=\"Noto Sans 13\"\n# Theme\nTheme=default\n";
    fs::create_directories(conf.parent_path());
    testing::writeFile(conf, std::vector<std::uint8_t>(mine.begin(), mine.end()));

    SkinDocument document;
    setFixedText(document.header.name, u"水墨");
    std::string why;
    ASSERT_TRUE(applied(document, {}, {}, &why)) << why;
    document.comboH.candText.colour = 0xFF00FF00;
    const std::optional<AppliedTheme> again = applied(document, {}, {}, &why);
    ASSERT_TRUE(again) << why;
    EXPECT_NE(testing::readText(again->folder / "theme.conf").find("NormalColor=#00ff00ff\n"),
              std::string::npos);
    EXPECT_EQ(
        testing::readText(conf),
        "# Font\nFont=\"Noto Sans 13\"\n# Theme\nTheme=水墨\nVertical Candidate List=False\n");
}

TEST(ThemeApplyTest, TheSkinFileIsNeverWrittenOverAndNothingIsSelectedThen) {
    IsolatedHome h;
    const fs::path skin = h.themes() / "水墨" / "panel.png";
    fs::create_directories(skin.parent_path());
    testing::writeFile(skin, std::vector<std::uint8_t>{1, 2, 3});
    SkinDocument document;
    setFixedText(document.header.name, u"水墨");
    ApplyOptions options;
    options.replaceAnotherTheme = true;
    std::string why;
    EXPECT_FALSE(applied(document, options, skin, &why));
    EXPECT_TRUE(why.starts_with("refusing to write over the skin file")) << why;
    EXPECT_EQ(testing::readFile(skin), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(h.conf()));
}

// A theme folder the editor did not write is replaced only when asked to; one it wrote, at once.
TEST(ThemeApplyTest, AThemeTheEditorDidNotWriteIsReplacedOnlyWhenAsked) {
    IsolatedHome h;
    const fs::path folder = h.themes() / "水墨";
    h.write(folder / "theme.conf", "[Metadata]\nName=Someone's own\n");
    SkinDocument document;
    setFixedText(document.header.name, u"水墨");
    std::string why;
    InstallResult result;
    EXPECT_FALSE(applied(document, {}, {}, &why, &result));
    EXPECT_EQ(result, InstallResult::AnotherTheme);
    EXPECT_EQ(why, folder.string());
    EXPECT_EQ(testing::readText(folder / "theme.conf"), "[Metadata]\nName=Someone's own\n");
    EXPECT_FALSE(fs::exists(h.conf())) << "nothing selected";

    ApplyOptions replace;
    replace.replaceAnotherTheme = true;
    ASSERT_TRUE(applied(document, replace, {}, &why)) << why;
    EXPECT_TRUE(fs::exists(folder / kWrittenMark));
    // Now the editor's own: applied again without asking.
    document.comboH.candText.colour = 0xFF00FF00;
    ASSERT_TRUE(applied(document, {}, {}, &why)) << why;
    EXPECT_NE(testing::readText(folder / "theme.conf").find("NormalColor=#00ff00ff"),
              std::string::npos);
}

// classicui.conf is checked before anything is written, so that a failure leaves no theme
// half applied.
TEST(ThemeApplyTest, NothingIsWrittenWhenClassicUiConfCannotBe) {
    const struct {
        const char* what;
        std::function<void(const IsolatedHome&)> spoil;
        const char* reason;
    } cases[] = {
        {"a folder in its place",
         [](const IsolatedHome& h) { fs::create_directories(h.conf()); }, "it is a folder"},
        {"a file where its folder should be",
         [](const IsolatedHome& h) { h.write(h.conf().parent_path(), "x"); }, "cannot create"},
    };
    for (const auto& c : cases) {
        IsolatedHome h;
        c.spoil(h);
        SkinDocument document;
        setFixedText(document.header.name, u"水墨");
        std::string why;
        EXPECT_FALSE(applied(document, {}, {}, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_FALSE(fs::exists(h.themes() / "水墨")) << c.what;
    }
}

// A classicui.conf that is a link (to a file kept with the user's other settings) is changed
// where it points, and keeps its mode.
TEST(ThemeApplyTest, ALinkedClassicUiConfIsChangedWhereItPoints) {
    IsolatedHome h;
    const fs::path target = h.home / "dotfiles" / "classicui.conf";
    h.write(target, "Font=\"Sans 11\"\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read);
    fs::create_directories(h.conf().parent_path());
    fs::create_symlink(target, h.conf());
    SkinDocument document;
    setFixedText(document.header.name, u"水墨");
    std::string why;
    ASSERT_TRUE(applied(document, {}, {}, &why)) << why;
    EXPECT_TRUE(fs::is_symlink(h.conf()));
    EXPECT_EQ(testing::readText(target),
              "Font=\"Sans 11\"\nTheme=水墨\nVertical Candidate List=False\n");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Fcitx 5.1 that follows the desktop's dark mode shows DarkTheme on a dark desktop: the apply
// sets it too, and says so.
TEST(ThemeApplyTest, DarkThemeIsSetWhenFcitxFollowsDarkMode) {
    for (const char* use : std::initializer_list<const char*>{"True", "False", nullptr}) {
        IsolatedHome h;
        if (use != nullptr) {
            h.write(h.conf(), std::string("UseDarkTheme=") + use + "\nDarkTheme=default-dark\n");
        }
        SkinDocument document;
        setFixedText(document.header.name, u"水墨");
        std::string why;
        const std::optional<AppliedTheme> theme = applied(document, {}, {}, &why);
        ASSERT_TRUE(theme) << why;
        const bool dark = use != nullptr && std::string(use) == "True";
        EXPECT_EQ(theme->dark, dark) << (use ? use : "none");
        const std::string text = testing::readText(h.conf());
        EXPECT_EQ(text.find("DarkTheme=水墨") != std::string::npos, dark) << text;
        if (use != nullptr && !dark) {
            EXPECT_NE(text.find("DarkTheme=default-dark"), std::string::npos) << text;
        }
    }
}

// Light, dark or both: which of classicui.conf's themes the skin becomes.
TEST(ThemeApplyTest, TheSkinBecomesTheLightTheDarkOrBothThemes) {
    const struct {
        ThemeSlot slot;
        const char* before;  // classicui.conf
        const char* after;
    } cases[] = {
        {ThemeSlot::Light, "Theme=a\nDarkTheme=b\n",
         "Theme=水墨\nDarkTheme=b\nVertical Candidate List=False\n"},
        {ThemeSlot::Dark, "Theme=a\nDarkTheme=b\n",
         "Theme=a\nDarkTheme=水墨\nVertical Candidate List=False\n"},
        {ThemeSlot::Both, "Theme=a\n", "Theme=水墨\nDarkTheme=水墨\nVertical Candidate List=False\n"},
        // Following the desktop's dark mode, a light theme alone would never be seen there.
        {ThemeSlot::Light, "UseDarkTheme=True\n",
         "UseDarkTheme=True\nTheme=水墨\nDarkTheme=水墨\nVertical Candidate List=False\n"},
    };
    for (const auto& c : cases) {
        IsolatedHome h;
        h.write(h.conf(), c.before);
        SkinDocument document;
        setFixedText(document.header.name, u"水墨");
        ApplyOptions options;
        options.slot = c.slot;
        std::string why;
        ASSERT_TRUE(applied(document, options, {}, &why)) << why;
        EXPECT_EQ(testing::readText(h.conf()), c.after);
    }
}

// Several applies are taken back to the state before the first: classicui.conf byte for byte,
// the folders the applies replaced as they were, and none of those they made.
TEST(ThemeApplyTest, ApplyingIsTakenBackToTheStateBeforeTheFirstApply) {
    const struct {
        const char* what;
        const char* conf;  // null: no classicui.conf
        bool changedMeanwhile;
    } cases[] = {
        {"no classicui.conf", nullptr, false},
        {"the user's own file", "# mine\nFont=\"Sans 12\"\n  Theme = x\nTheme=default\n", false},
        {"a file changed since the applies", "Theme=default\nFont=\"Sans 12\"\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IsolatedHome h;
        if (c.conf != nullptr) {
            h.write(h.conf(), c.conf);
        }
        h.write(h.themes() / "墨" / "theme.conf", "someone else's");
        ApplyHistory history(h.home / "state");
        SkinDocument ink, other;
        setFixedText(ink.header.name, u"水墨");
        setFixedText(other.header.name, u"墨");
        ApplyOptions options;
        options.history = &history;
        std::string why;
        ASSERT_TRUE(applied(ink, options, {}, &why)) << why;
        ink.comboH.candText.colour = 0xFF00FF00;
        ASSERT_TRUE(applied(ink, options, {}, &why)) << why;
        options.replaceAnotherTheme = true;
        options.slot = ThemeSlot::Both;
        ASSERT_TRUE(applied(other, options, {}, &why)) << why;
        EXPECT_TRUE(history.HasKept());
        if (c.changedMeanwhile) {
            IniText text(testing::readText(h.conf()));
            text.set("", "Font", "Serif 9");
            h.write(h.conf(), text.text());
        }

        // Another editor, later: the kept state is files.
        ApplyHistory later(h.home / "state");
        ASSERT_TRUE(later.TakeBack(&why)) << why;
        EXPECT_FALSE(later.HasKept());
        EXPECT_FALSE(fs::exists(h.themes() / "水墨"));
        EXPECT_EQ(testing::readText(h.themes() / "墨" / "theme.conf"), "someone else's");
        if (c.conf == nullptr) {
            EXPECT_FALSE(fs::exists(h.conf()));
        } else if (!c.changedMeanwhile) {
            EXPECT_EQ(testing::readText(h.conf()), c.conf);
        } else {
            EXPECT_EQ(testing::readText(h.conf()), "Theme=default\nFont=\"Serif 9\"\n");
        }
        EXPECT_FALSE(later.TakeBack(&why));
        EXPECT_EQ(why, "no apply to Fcitx 5 to take back");
    }
}

// A bus that takes the connection and never answers does not hold the apply past its limit.
TEST(FcitxControllerTest, ABusThatNeverAnswersEndsTheReloadInItsTime) {
    TemporaryFolder folder;
    const testing::ListeningSocket bus(folder / "bus");
    ASSERT_TRUE(bus.listening());
    ScopedEnvironment env;
    env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "bus").string());
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reloadAddonConfig("classicui", &why, 300), ReloadResult::Failed);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(why.find("no answer from the session bus within 300 ms"), std::string::npos) << why;
    EXPECT_LT(took, std::chrono::seconds(2)) << "the limit holds";
}

}  // namespace
}  // namespace tandel::fcitx
