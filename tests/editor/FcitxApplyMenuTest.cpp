// "应用到 Fcitx5" and "保存时应用到 Fcitx5" in the file menu, with no Fcitx 5 running: where the
// items are, what the apply writes and says, the check kept across starts, and saves applying
// again without a failed apply looking like a failed save.
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "EditorFixture.h"
#include "ListeningSocket.h"
#include "ScopedEnvironment.h"

namespace tandel {
namespace {

namespace fs = std::filesystem;
using testing::EditorFixture;

// Items are found by exact text, so these must match the file menu's labels character for
// character.
const QString kApply = QStringLiteral("应用到 Fcitx5");
const QString kApplyOnSave = QStringLiteral("保存时应用到 Fcitx5");
const QString kNextStart = QStringLiteral("Fcitx5 下次启动时生效。");

class FcitxApplyMenuTest : public EditorFixture {
protected:
    // The variables are set before the base SetUp so the window it builds already sees them;
    // config and runtime folders land inside the test's temporary folder, beside the data folder
    // the base sets.
    void SetUp() override {
        env_.Set("XDG_CONFIG_HOME", (folder / "config").string());
        // No session bus: whatever runs on the tester's desktop is left alone.
        env_.Unset("DBUS_SESSION_BUS_ADDRESS");
        env_.Set("XDG_RUNTIME_DIR", (folder / "run").string());
        EditorFixture::SetUp();
        // The header's name becomes the theme folder's name, which theme() below expects.
        setFixedText(document.header.name, u"水墨江南");
    }

    // Takes the first menu-bar entry as the file menu.
    QMenu* fileMenu() const { return window->menuBar()->actions().front()->menu(); }
    // Returns nullptr when no file-menu action has that text; callers dereference it directly.
    QAction* item(const QString& text) const {
        for (QAction* action : fileMenu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // Under the data folder the base fixture points XDG_DATA_HOME at.
    fs::path theme() const { return folder / "data" / "fcitx5" / "themes" / "水墨江南"; }
    fs::path classicUi() const { return folder / "config" / "fcitx5" / "conf" / "classicui.conf"; }
    static std::string text(const fs::path& file) {
        const std::vector<std::uint8_t> bytes = testing::readFile(file);
        return std::string(bytes.begin(), bytes.end());
    }
    // Queues a No for the save prompt the old window may raise as the unique_ptr replaces it. The
    // new window is built without the fixture's recording pages.
    void startAgain() {
        services.promptAnswers = {kSavePromptNo};
        window = std::make_unique<CAtelierDlg>(document, services);
        window->show();
    }

    testing::ScopedEnvironment env_;
};

TEST_F(FcitxApplyMenuTest, ItemsFollowTheExportAndTheCheckOutlastsTheEditor) {
    const QList<QAction*> items = fileMenu()->actions();
    const qsizetype exportAt = items.indexOf(item(QStringLiteral("导出为 Fcitx5 主题…")));
    ASSERT_GE(exportAt, 0);
    ASSERT_GT(items.size(), exportAt + 2);
    EXPECT_EQ(items[exportAt + 1]->text(), kApply);
    EXPECT_EQ(items[exportAt + 2]->text(), kApplyOnSave);
    EXPECT_FALSE(items[exportAt + 1]->isCheckable());
    EXPECT_TRUE(items[exportAt + 2]->isCheckable());
    EXPECT_FALSE(items[exportAt + 2]->isChecked());
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(fileMenu());
    ASSERT_NE(menu, nullptr);
    for (int i : {1, 2}) {
        QAccessibleInterface* entry = menu->child(int(exportAt) + i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(QAccessible::Name), items[exportAt + i]->text());
    }

    // Each round sets the check, rebuilds the window and reads it back; ending on true leaves
    // ApplyOnSave=1 in the settings file checked below.
    for (bool checked : {true, false, true}) {
        item(kApplyOnSave)->setChecked(checked);
        startAgain();
        EXPECT_EQ(item(kApplyOnSave)->isChecked(), checked);
    }
    EXPECT_NE(text(folder / "config" / "tandel-skin-editor" / "settings.ini")
                  .find("[fcitx5]\nApplyOnSave=1\n"),
              std::string::npos);
}

TEST_F(FcitxApplyMenuTest, ApplyInstallsAndSelectsTheWindowOfTheTab) {
    struct Case {
        int tab;
        const char* orientation;
    } cases[] = {{kTabHorizontal, "Vertical Candidate List=False\n"},
                 {kTabVertical, "Vertical Candidate List=True\n"}};
    for (const Case& c : cases) {
        services.messages.clear();
        window->SelectTab(c.tab);
        item(kApply)->trigger();
        EXPECT_TRUE(fs::exists(theme() / "theme.conf")) << c.tab;
        // The whole classicui.conf: exactly the theme line and the orientation line, nothing else.
        EXPECT_EQ(text(classicUi()), std::string("Theme=水墨江南\n") + c.orientation);
        // The message follows Fcitx 5's answer, which comes off the window's thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !services.messages.empty(); }, 5000)) << c.tab;
        ASSERT_EQ(services.messages.size(), 1u) << c.tab;
        const testing::ShownMessage& shown = services.messages.front();
        EXPECT_EQ(shown.icon, MessageIcon::Information);
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("已安装并选用 Fcitx5 主题 水墨江南，") +
                                          kNextStart))
            << shown.text.toStdString();
        // Besides the lead sentence, the message must name the installed folder, the font line,
        // and what the theme could not carry, including the status bar.
        for (const QString& part : {QString::fromStdString(theme().string()),
                                    QStringLiteral("Font=\"AR PL UMing CN 12\""),
                                    QStringLiteral("主题未能带入："), QStringLiteral("状态栏")}) {
            EXPECT_TRUE(shown.text.contains(part)) << part.toStdString() << "\n"
                                                   << shown.text.toStdString();
        }
    }
}

TEST_F(FcitxApplyMenuTest, SavesApplyAgainOnlyWhenCheckedAndSayAProblemOnce) {
    const QString saved = QStringLiteral("皮肤文件保存成功。");
    window->OpenFile(skinFile("a.tdskn", u"水墨江南"));
    window->OnSave();
    ASSERT_TRUE(window->SaveSucceeded());
    EXPECT_FALSE(fs::exists(theme())) << "not applied while unchecked";

    // From here every save applies; the steps check which applies speak.
    item(kApplyOnSave)->setChecked(true);
    struct Step {
        const char* what;
        bool breakClassicUi;  // a folder where classicui.conf should be
        const char* said;     // the apply's message before the save's, or null for none
    } steps[] = {
        {"first save", false, "皮肤已保存，Fcitx5 主题 水墨江南 已更新，Fcitx5 下次启动时生效。"},
        {"the same outcome again", false, nullptr},
        {"an apply that fails", true, "皮肤已保存，但未能应用到 Fcitx5：cannot read "},
        {"failing again", true, nullptr},
        {"working again", false,
         "皮肤已保存，Fcitx5 主题 水墨江南 已更新，Fcitx5 下次启动时生效。"},
    };
    for (const Step& s : steps) {
        std::error_code error;
        // Clearing first undoes the previous step's broken folder; a folder in the file's place
        // makes the apply fail to read it while the save itself succeeds.
        fs::remove_all(classicUi(), error);
        if (s.breakClassicUi) {
            fs::create_directories(classicUi());
        }
        services.messages.clear();
        window->OnSave();
        EXPECT_TRUE(window->SaveSucceeded()) << s.what;
        EXPECT_TRUE(fs::exists(theme() / "theme.conf")) << s.what;
        // An apply's message may follow Fcitx 5's answer, after the save's own.
        const qsizetype expected = s.said ? 2 : 1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return services.messages.size() >= std::size_t(expected); }, 5000));
        // The short extra wait lets a late duplicate arrive, so the exact count below can catch
        // it.
        QTest::qWait(50);
        const QStringList texts = services.messageTexts();
        ASSERT_EQ(texts.size(), expected) << s.what << texts.join('|').toStdString();
        EXPECT_EQ(texts.filter(saved).size(), 1) << s.what;
        if (s.said) {
            // The expected opening is escaped and anchored, so it is matched as literal text at
            // the start of exactly one message.
            EXPECT_EQ(texts.filter(QRegularExpression(
                                       QStringLiteral("^") +
                                       QRegularExpression::escape(QString::fromUtf8(s.said))))
                          .size(),
                      1)
                << s.what << ": " << texts.join('|').toStdString();
        }
    }
}

// A theme folder the editor did not write is replaced only when the author says so; a save
// never replaces it.
TEST_F(FcitxApplyMenuTest, AThemeTheEditorDidNotWriteIsReplacedOnlyWhenTheAuthorSaysSo) {
    // A theme.conf of one byte with no marker file stands for a theme someone else wrote.
    fs::create_directories(theme());
    testing::writeFile(theme() / "theme.conf", std::vector<std::uint8_t>{'#'});
    const std::vector<std::uint8_t> theirs{'#'};
    // The first answer, No, must leave their file and write no classicui.conf; Yes replaces it and
    // then waits for the apply's outcome as a second message.
    for (int answer : {kMessageNo, kMessageYes}) {
        services.messages.clear();
        services.messageAnswers = {answer};
        item(kApply)->trigger();
        ASSERT_FALSE(services.messages.empty());
        const testing::ShownMessage& asked = services.messages.front();
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_TRUE(asked.text.contains(QStringLiteral("不是本编辑器写入的"))) << asked.text.toStdString();
        if (answer == kMessageNo) {
            EXPECT_EQ(testing::readFile(theme() / "theme.conf"), theirs);
            EXPECT_FALSE(fs::exists(classicUi()));
            continue;
        }
        EXPECT_NE(testing::readFile(theme() / "theme.conf"), theirs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return services.messages.size() == 2; }, 5000));
    }

    // Someone else's again: the save says so once and leaves it.
    fs::remove(theme() / ".tandel-skin-editor");
    testing::writeFile(theme() / "theme.conf", theirs);
    window->OpenFile(skinFile("b.tdskn", u"水墨江南"));
    item(kApplyOnSave)->setChecked(true);
    // The first save reports the foreign theme, the second stays silent, and neither touches their
    // file.
    for (int save = 0; save < 2; ++save) {
        services.messages.clear();
        window->OnSave();
        QTest::qWait(50);
        const QStringList texts = services.messageTexts();
        EXPECT_EQ(texts.filter(QStringLiteral("不是本编辑器写入的")).size(), save == 0 ? 1 : 0)
            << texts.join('|').toStdString();
        EXPECT_EQ(testing::readFile(theme() / "theme.conf"), theirs);
    }
}

// A session bus that takes the connection and never answers holds up neither the save nor the
// window: the save is done and said at once, the apply's outcome comes when the reload gives up.
TEST_F(FcitxApplyMenuTest, ASaveIsNotHeldUpByABusThatNeverAnswers) {
    // A socket that accepts connections but never replies stands in for the session bus.
    const testing::ListeningSocket bus(folder / "bus");
    ASSERT_TRUE(bus.listening());
    env_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "bus").string());
    window->OpenFile(skinFile("a.tdskn", u"水墨江南"));
    item(kApplyOnSave)->setChecked(true);
    services.messages.clear();
    window->OnSave();
    // Checked right after OnSave returns: the save's message is already shown while the apply is
    // still waiting.
    ASSERT_EQ(services.messages.size(), 1u) << "only the save's message, while Fcitx is asked";
    EXPECT_TRUE(services.messages.front().text.contains(QStringLiteral("皮肤文件保存成功。")));
    // Waits a second longer than the other tests do, for the reload to give up and report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.messages.size() == 2; }, 6000));
    EXPECT_TRUE(services.messages.back().text.contains(QStringLiteral("未能重新载入")))
        << services.messages.back().text.toStdString();
}

}  // namespace
}  // namespace tandel
