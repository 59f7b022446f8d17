// The file menu's recently opened skins: what enters the list and in which order, how the
// menu shows it, that it outlasts the editor, choosing a skin as Open does, and the desktop's
// list of recently used files.
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "EditorFixture.h"
#include "RecentSkins.h"

namespace tandel {
namespace {

using testing::EditorFixture;

// Points XDG_CONFIG_HOME into the test's folder before the base fixture builds the window. The
// caller's value goes back only after the base teardown, so the editor keeps its list of recent
// skins in the test's folder for the whole test, across windows.
class RecentSkinsTest : public EditorFixture {
protected:
    void SetUp() override {
        // Kept so that TearDown can put back the value the test run started with.
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
        // The base SetUp comes after the variable is set, so the window it builds already sees the
        // test's folder.
        EditorFixture::SetUp();
    }
    void TearDown() override {
        // The base is torn down first, while the variable still names the test's folder.
        EditorFixture::TearDown();
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }

    RecentSkins& recent() const { return window->Recent(); }
    // The file menu is the menu bar's first action; front() needs the bar to hold at least one.
    QMenu* fileMenu() const { return window->menuBar()->actions().front()->menu(); }
    // The recent menu's item texts in menu order, for example "&1 saved.tdskn", with the mnemonic
    // number in front of the file name.
    QStringList menuTexts() const {
        QStringList texts;
        for (QAction* item : recent().Menu()->actions()) {
            texts << item->text();
        }
        return texts;
    }
    // The editor started again on the same folders.
    void startAgain() {
        // One "no" is queued so that a save prompt raised while the window is replaced is answered
        // without a dialog.
        services.promptAnswers = {kSavePromptNo};
        // The new window is built on the same document and services before the old one is
        // destroyed by the assignment; the list it shows can come only from the config folder.
        window = std::make_unique<CAtelierDlg>(document, services);
        window->show();
    }

    QByteArray savedConfig_;
};

TEST_F(RecentSkinsTest, OpenedAndSavedSkinsComeFirstAndOutlastTheEditor) {
    // Under "打开" in the file menu, disabled while empty.
    const QList<QAction*> items = fileMenu()->actions();
    // Item 1 must be Open and item 2 the submenu, so at least three items are needed.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[1]->text(), QStringLiteral("打开 (Ctrl+O)"));
    EXPECT_EQ(items[2]->menu(), recent().Menu());
    EXPECT_EQ(items[2]->text(), QStringLiteral("最近打开"));
    // A fresh config folder holds no recent skins, so the submenu starts disabled.
    EXPECT_FALSE(items[2]->isEnabled());

    // Nine opens fill a list that keeps eight: opening skin9 pushes out skin1, giving skin9 down
    // to skin2.
    for (int i = 1; i <= 9; ++i) {
        window->OpenFile(skinFile("skin" + std::to_string(i) + ".tdskn"));
    }
    // Reopening moves skin5 to the front and leaves eight entries: skin5, 9, 8, 7, 6, 4, 3, 2.
    window->OpenFile(path("skin5.tdskn"));  // again: to the front, not twice
    // Saving as saved.tdskn puts it in front like an open, which pushes skin2 out; this gives the
    // list expected below.
    services.saveAnswers = {path("saved.tdskn")};
    window->OnSaveAs();
    EXPECT_TRUE(items[2]->isEnabled());
    const QStringList expected = {
        QStringLiteral("&1 saved.tdskn"), QStringLiteral("&2 skin5.tdskn"),
        QStringLiteral("&3 skin9.tdskn"), QStringLiteral("&4 skin8.tdskn"),
        QStringLiteral("&5 skin7.tdskn"), QStringLiteral("&6 skin6.tdskn"),
        QStringLiteral("&7 skin4.tdskn"), QStringLiteral("&8 skin3.tdskn")};
    EXPECT_EQ(menuTexts(), expected);
    QAction* second = recent().Menu()->actions()[1];
    // The item's text shows only the file name; its tooltip holds the full path.
    EXPECT_EQ(second->toolTip(), path("skin5.tdskn"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(recent().Menu());
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->child(1), nullptr);
    // The accessible name has the mnemonic's ampersand removed, while the description carries the
    // full path from the tooltip.
    EXPECT_EQ(accessible->child(1)->text(QAccessible::Name), QStringLiteral("2 skin5.tdskn"));
    EXPECT_EQ(accessible->child(1)->text(QAccessible::Description), path("skin5.tdskn"));

    // The new window must read both the entries and their order back from the config folder.
    startAgain();
    EXPECT_EQ(menuTexts(), expected);
    // The submenu is enabled again because the list it reads back is not empty.
    EXPECT_TRUE(fileMenu()->actions()[2]->isEnabled());
}

TEST_F(RecentSkinsTest, ChoosingASkinIsOpenForItsPath) {
    // Only kept is given a header name, so the end of the test can tell that this is the skin that
    // was really loaded.
    const QString kept = skinFile("kept.tdskn", u"留下");
    const QString gone = skinFile("gone.tdskn");
    window->OpenFile(kept);
    window->OpenFile(gone);
    // gone was opened last, so it stays at the front of the list even though its file no longer
    // exists.
    QFile::remove(gone);

    struct Case {
        const char* what;
        int item;
        int promptAnswer;
        QStringList messages;
        QStringList listAfter;
    };
    const QString cannotEdit = QStringLiteral("文件不支持编辑，请重新选择。");
    // Each case chooses item 0. Cancelling keeps {gone, kept}; with "no", the missing file shows
    // the message and leaves the list, which makes kept item 0 for the third case, where it opens.
    const Case cases[] = {
        {"cancelled at the save prompt", 0, kSavePromptCancel, {}, {gone, kept}},
        {"a skin no longer there", 0, kSavePromptNo, {cannotEdit}, {kept}},
        {"a skin that is there", 0, kSavePromptNo, {}, {kept}},
    };
    for (const Case& c : cases) {
        // Each case starts from a new skin. The prompt count is read only afterwards, so only the
        // prompt raised by the menu choice is counted.
        window->OnNew();
        services.messages.clear();
        const int prompts = services.prompts;
        services.promptAnswers = {c.promptAnswer};
        recent().Menu()->actions()[c.item]->trigger();
        // Exactly one save prompt comes before anything is opened, even when the answer is cancel
        // and even when the file is missing, as with Open.
        EXPECT_EQ(services.prompts, prompts + 1) << c.what;
        EXPECT_EQ(services.messageTexts(), c.messages) << c.what;
        EXPECT_EQ(recent().Paths(), c.listAfter) << c.what;
    }
    // The path and the header name show that the third case loaded kept itself.
    EXPECT_EQ(window->CurrentPath(), kept);
    EXPECT_EQ(fixedText(document.header.name), u"留下");

    // The last skin gone leaves the menu disabled.
    QFile::remove(kept);
    services.promptAnswers = {kSavePromptNo};
    // The only entry now names a missing file, so choosing it empties the list.
    recent().Menu()->actions()[0]->trigger();
    EXPECT_TRUE(recent().Paths().isEmpty());
    EXPECT_FALSE(recent().Menu()->isEnabled());
}

TEST_F(RecentSkinsTest, TheDesktopsRecentFilesGetTheSkin) {
    // A name with Chinese characters and a space, so the href in the list has to be written
    // percent-encoded.
    window->OpenFile(skinFile("水墨 江南.tdskn"));
    // The desktop's list of recently used files, under the data folder the fixture's environment
    // points into.
    QFile list(QString::fromStdString((folder / "data/recently-used.xbel").string()));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(list.readAll());
    // toEncoded gives the percent-encoded form of the URI, so the check compares the href exactly
    // as it is written in the file.
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(path("水墨 江南.tdskn")).toEncoded());
    EXPECT_TRUE(text.contains(QStringLiteral("href=\"") + uri + QStringLiteral("\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("type=\"application/x-tandel-skin\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("name=\"tandel-skin-editor\"")));
    // The exec attribute is accepted both with and without the inner quoting.
    EXPECT_TRUE(text.contains(QStringLiteral("exec=\"&apos;tandel-skin-editor %u&apos;\"")) ||
                text.contains(QStringLiteral("exec=\"tandel-skin-editor %u\"")));
}

}  // namespace
}  // namespace tandel
