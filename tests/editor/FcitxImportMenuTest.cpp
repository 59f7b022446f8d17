// "从 Fcitx5 主题导入…" in the file menu: the save prompt, the folder it offers, the skin it
// makes and what it says.
#include <QAction>
#include <QMenuBar>
#include <filesystem>

#include "EditHistory.h"
#include "EditorFixture.h"
#include "Pictures.h"
#include "SkinHistory.h"

namespace tandel {
namespace {

namespace fs = std::filesystem;
using testing::EditorFixture;

// Every test gets a user theme 墨 under folder/data/fcitx5/themes with a 40 by 30 panel picture,
// and a classicui.conf found through XDG_CONFIG_HOME.
class FcitxImportMenuTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Pointing XDG_CONFIG_HOME into the temporary folder makes the import read this test's
        // classicui.conf; TearDown unsets it so later tests do not inherit it.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
        theme = folder / "data" / "fcitx5" / "themes" / "墨";
        fs::create_directories(theme);
        // Each key has a checked effect: Name[zh_CN] becomes the skin name, NormalColor the
        // candidate colour, EnableBlur a note in the message and Image the picture, while Font
        // must be ignored.
        write(theme / "theme.conf",
              "[Metadata]\nName=Ink\nName[zh_CN]=墨\n[InputPanel]\nFont=Sans 30\n"
              "NormalColor=#102030\nEnableBlur=True\n"
              "[InputPanel/Background]\nImage=panel.png\n");
        testing::writeFile(theme / "panel.png", testing::pngBytes(40, 30));
        // Fcitx 5 draws with classicui.conf's font, never the theme's.
        fs::create_directories(folder / "config" / "fcitx5" / "conf");
        write(folder / "config" / "fcitx5" / "conf" / "classicui.conf", "Font=\"Serif 12\"\n");
    }
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        EditorFixture::TearDown();
    }
    static void write(const fs::path& file, const std::string& text) {
        testing::writeFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    QAction* importAction() const {
        for (QAction* menu : window->menuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == QStringLiteral("从 Fcitx5 主题导入…")) {
                    return item;
                }
            }
        }
        return nullptr;
    }
    std::u16string documentName() const { return std::u16string(fixedText(document.header.name)); }
    QString text(const fs::path& p) const { return QString::fromStdString(p.string()); }

    // Set in SetUp to the theme folder the tests answer the folder dialog with.
    fs::path theme;
};

TEST_F(FcitxImportMenuTest, ImportsANewUnsavedSkinFromTheUsersThemes) {
    const QString opened = skinFile("opened.tdskn");
    window->OpenFile(opened);
    QAction* action = importAction();
    ASSERT_NE(action, nullptr);
    // Answering No at the save prompt discards the opened skin; the prompt must come before the
    // folder dialog.
    services.promptAnswers = {kSavePromptNo};
    services.folderAnswers = {text(theme)};
    action->trigger();
    QApplication::processEvents();

    EXPECT_TRUE(services.promptAnswers.empty()) << "the save prompt comes first";
    EXPECT_EQ(services.folderTitles.back(), QStringLiteral("从 Fcitx5 主题导入"));
    EXPECT_EQ(services.folderStarts.back(), text(folder / "data" / "fcitx5" / "themes"));
    // The dialog starts in the user's themes folder and offers the system themes folder as a
    // place.
    EXPECT_EQ(services.folderPlaces.back(),
              QStringList{QStringLiteral("/usr/share/fcitx5/themes")});
    EXPECT_EQ(documentName(), u"墨");
    // #102030 is read as red 10, green 20, blue 30 and stored opaque with red in the lowest byte:
    // 0xFF302010.
    EXPECT_EQ(document.comboH.candText.colour, 0xFF302010u);
    // 16 follows from classicui.conf's size 12, not the theme's 30.
    EXPECT_EQ(document.comboH.candText.cnFontSize, 16);
    // The stored picture is exactly as long as panel.png on disk.
    EXPECT_EQ(document.pictures[9].size(),
              std::int32_t(testing::readFile(theme / "panel.png").size()));
    // New, changed and unsaved: Save asks for a path; the tabs show it; nothing to undo.
    EXPECT_EQ(window->Untitled(), -1);
    EXPECT_TRUE(window->CurrentPath().isEmpty());
    EXPECT_TRUE(window->SkinChanged());
    EXPECT_EQ(pages[2]->rebuilds, 2) << "after the open and after the import";
    EXPECT_EQ(window->History().Steps().undoCount(), 0u);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages.front().text.contains(QStringLiteral("模糊")))
        << services.messages.front().text.toStdString();
    EXPECT_EQ(services.messages.front().icon, MessageIcon::Information);

    // The import left the skin untitled, so Save asks for a path and writes there.
    services.saveAnswers = {path("saved.tdskn")};
    window->OnSave();
    EXPECT_EQ(services.saveTitles.size(), 1);
    EXPECT_TRUE(fs::exists(folder / "saved.tdskn"));
}

// panel.png is deleted so that importing the theme itself fails; each case must leave the opened
// skin's name and path untouched.
TEST_F(FcitxImportMenuTest, NothingChangesWhenTheAuthorStopsOrTheThemeIsRefused) {
    const QString opened = skinFile("opened.tdskn");
    window->OpenFile(opened);
    fs::remove(theme / "panel.png");
    // prompt answers the save question, folder picks the theme or the fixture's root, dialog says
    // whether the folder dialog must open, and message is text the warning must contain.
    const struct {
        int prompt;
        const char* folder;  // null: the dialog is cancelled
        bool dialog;
        const char* message;
    } cases[] = {
        {kSavePromptCancel, nullptr, false, nullptr},
        {kSavePromptNo, nullptr, true, nullptr},
        {kSavePromptNo, "墨", true, "导入失败：the picture panel.png cannot be read"},
        {kSavePromptNo, "", true, "has no theme.conf"},
    };
    for (const auto& c : cases) {
        services.messages.clear();
        // Cleared per case so the dialog count covers only this import.
        services.folderStarts.clear();
        services.promptAnswers = {c.prompt};
        if (c.folder != nullptr) {
            // An empty folder string selects the fixture's root, which has no theme.conf.
            services.folderAnswers = {text(c.folder[0] ? theme : folder.path())};
        }
        window->OnImportFcitx5();
        EXPECT_EQ(services.folderStarts.size(), c.dialog ? 1 : 0);
        EXPECT_EQ(documentName(), u"水墨");
        EXPECT_EQ(window->CurrentPath(), opened);
        if (c.message == nullptr) {
            EXPECT_TRUE(services.messages.empty());
        } else {
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_TRUE(services.messages.front().text.contains(QString::fromUtf8(c.message)))
                << services.messages.front().text.toStdString();
            EXPECT_EQ(services.messages.front().icon, MessageIcon::Warning);
        }
    }
}

}  // namespace
}  // namespace tandel
