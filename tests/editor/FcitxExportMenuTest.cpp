// "导出为 Fcitx5 主题…" in the file menu: the folder it proposes, what it writes, and what it
// says afterwards.
#include <QAction>
#include <QMenuBar>
#include <filesystem>

#include "EditorFixture.h"
#include "PreviewRenderer.h"

namespace tandel {
namespace {

namespace fs = std::filesystem;
using testing::EditorFixture;

// Matched against each menu item's text exactly, ellipsis included; the dialog title checked below
// is the same words without it.
const QString kExport = QStringLiteral("导出为 Fcitx5 主题…");

// Every test starts from a skin named 水墨江南, which the export uses both as the proposed folder name
// and as Name= in theme.conf.
class FcitxExportMenuTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        setFixedText(document.header.name, u"水墨江南");
    }
    // Searches every menu of the menu bar in order and returns the first item with kExport's text,
    // or null so a test can assert the item exists before using it.
    QAction* exportAction() const {
        for (QAction* menu : window->menuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == kExport) {
                    return item;
                }
            }
        }
        return nullptr;
    }
    fs::path themes() const { return folder / "data" / "fcitx5" / "themes"; }
    QString text(const fs::path& p) const { return QString::fromStdString(p.string()); }
    std::string conf(const fs::path& theme) const {
        const std::vector<std::uint8_t> bytes = testing::readFile(theme / "theme.conf");
        return std::string(bytes.begin(), bytes.end());
    }
};

// Triggering the menu action rather than calling the handler also checks the item's wiring; the
// queued folder answer is the proposal itself.
TEST_F(FcitxExportMenuTest, ExportsIntoTheFolderFcitxReadsAndSaysHowToSelectIt) {
    QAction* action = exportAction();
    ASSERT_NE(action, nullptr);
    const fs::path proposed = themes() / "水墨江南";
    services.folderAnswers = {text(proposed)};
    action->trigger();

    EXPECT_EQ(services.folderTitles, QStringList{QStringLiteral("导出为 Fcitx5 主题")});
    // The dialog opens on themes()/水墨江南 although the test never created that folder.
    EXPECT_EQ(services.folderStarts, QStringList{text(proposed)});
    EXPECT_NE(conf(proposed).find("Name=水墨江南\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(proposed / "panel.png"));
    ASSERT_EQ(services.messages.size(), 1u);
    const testing::ShownMessage& shown = services.messages.front();
    EXPECT_EQ(shown.caption, QStringLiteral("澜石输入法皮肤编辑器"));
    EXPECT_EQ(shown.icon, MessageIcon::Information);
    // The information message must carry each of these lines; on failure the streamed output names
    // the missing line and prints the whole text.
    for (const char* line : {"Theme=水墨江南\n", "Font=\"AR PL UMing CN 12\"\n", "状态栏",
                             "DarkTheme=水墨江南\n", "PreeditEnabledByDefault=False"}) {
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(line))) << line << "\n"
                                                                  << shown.text.toStdString();
    }
    // Accepting the proposed folder needs no instruction to move it, and the horizontal tab adds
    // no vertical-list setting.
    EXPECT_FALSE(shown.text.contains(QStringLiteral("请把这个文件夹放到那里")));
    EXPECT_FALSE(shown.text.contains(QStringLiteral("Vertical Candidate List")));
}

TEST_F(FcitxExportMenuTest, AFolderNameFcitxKeepsForItselfGetsASuffix) {
    // chosen is the folder the dialog returns (null: the proposal is accepted); written is the
    // folder expected to receive theme.conf.
    struct Case {
        const char16_t* skinName;
        const char* chosen;  // the folder picked in the dialog, or the one proposed
        const char* written;
    } cases[] = {
        {u"default", nullptr, "default-tandel"},
        {u"水墨江南", "plasma", "plasma-tandel"},
    };
    // For default the proposal already carries the suffix, default-tandel; for 水墨江南 the proposal
    // is 水墨江南, the author picks the existing plasma, and the export writes to plasma-tandel
    // instead.
    for (const Case& c : cases) {
        // Messages are cleared per case so the size check counts only this export; folderStarts is
        // not, hence back().
        services.messages.clear();
        setFixedText(document.header.name, c.skinName);
        const fs::path chosen = c.chosen ? themes() / c.chosen : themes() / c.written;
        if (c.chosen) {
            // Only a picked folder is made beforehand; the proposed one is left for the export to
            // create.
            fs::create_directories(chosen);
        }
        services.folderAnswers = {text(chosen)};
        window->OnExportFcitx5();
        EXPECT_EQ(services.folderStarts.back(),
                  text(themes() / (c.chosen ? "水墨江南" : c.written)))
            << c.written;
        EXPECT_TRUE(fs::exists(themes() / c.written / "theme.conf")) << c.written;
        if (c.chosen) {
            EXPECT_FALSE(fs::exists(chosen / "theme.conf")) << c.written;
        }
        ASSERT_EQ(services.messages.size(), 1u) << c.written;
        const QString& shown = services.messages.front().text;
        EXPECT_TRUE(shown.contains(QStringLiteral("Theme=%1\n").arg(QString::fromUtf8(c.written))))
            << shown.toStdString();
        // The reserved-name notice appears only when the author picked the reserved folder, not
        // when the proposal already carried the suffix.
        EXPECT_EQ(shown.contains(QStringLiteral("是 Fcitx5 自己保留的主题名")), c.chosen != nullptr)
            << shown.toStdString();
    }
}

TEST_F(FcitxExportMenuTest, CancellingLeavesNoFolderBehind) {
    window->OnExportFcitx5();
    EXPECT_EQ(services.folderStarts.size(), 1);
    EXPECT_FALSE(fs::exists(themes() / "水墨江南"));
    EXPECT_FALSE(fs::exists(folder / "data" / "fcitx5")) << "nor the folders made for it";
    EXPECT_TRUE(services.messages.empty());
}

// Theme= takes the picked folder's name, not the skin's, and a folder outside themes() adds the
// instruction to move it there.
TEST_F(FcitxExportMenuTest, AnotherFolderIsUsedAndTheProposedOneForgotten) {
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    services.folderAnswers = {text(elsewhere)};
    window->OnExportFcitx5();
    EXPECT_TRUE(fs::exists(elsewhere / "theme.conf"));
    EXPECT_FALSE(fs::exists(themes() / "水墨江南"));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages.front().text.contains(QStringLiteral("Theme=elsewhere\n")));
    EXPECT_TRUE(services.messages.front().text.contains(QStringLiteral("请把这个文件夹放到那里")));
}

// messageAnswers queues the reply to the replace question: No keeps the old theme.conf byte for
// byte with only the warning shown, Yes overwrites it and ends with the information message.
TEST_F(FcitxExportMenuTest, AnExistingThemeIsReplacedOnlyWhenTheAuthorSaysSo) {
    const fs::path theme = themes() / "ink";
    fs::create_directories(theme);
    const std::string old = "[Metadata]\nName=old\n";
    testing::writeFile(theme / "theme.conf",
                       std::span(reinterpret_cast<const std::uint8_t*>(old.data()), old.size()));

    services.folderAnswers = {text(theme)};
    services.messageAnswers = {kMessageNo};
    window->OnExportFcitx5();
    EXPECT_EQ(conf(theme), old);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages.front().icon, MessageIcon::Warning);
    EXPECT_TRUE(services.messages.front().text.contains(QStringLiteral("是否替换")));

    services.folderAnswers = {text(theme)};
    services.messageAnswers = {kMessageYes};
    window->OnExportFcitx5();
    EXPECT_NE(conf(theme).find("Name=水墨江南\n"), std::string::npos);
    EXPECT_EQ(services.messages.back().icon, MessageIcon::Information);
}

// Colours keep alpha in the top byte, so 0xFF00FF00 is opaque green, written #RRGGBBAA as
// #00ff00ff; only the vertical window is given it, so finding it proves the tab picks the exported
// window.
TEST_F(FcitxExportMenuTest, TheVerticalTabExportsTheVerticalWindow) {
    document.comboV.candText.colour = 0xFF00FF00;
    window->SelectTab(kTabVertical);
    const fs::path theme = themes() / "竖排";
    fs::create_directories(theme);
    services.folderAnswers = {text(theme)};
    window->OnExportFcitx5();
    EXPECT_NE(conf(theme).find("NormalColor=#00ff00ff\n"), std::string::npos);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(
        services.messages.front().text.contains(QStringLiteral("Vertical Candidate List=True")));
}

// The skin is opened from theme/panel.png, the name the export writes its panel picture to;
// exporting there must fail before touching anything.
TEST_F(FcitxExportMenuTest, TheOpenedSkinFileIsNeverWrittenOver) {
    const fs::path theme = folder / "theme";
    fs::create_directories(theme);
    window->OpenFile(skinFile("theme/panel.png"));
    ASSERT_EQ(window->CurrentPath(), text(theme / "panel.png"));
    const std::vector<std::uint8_t> skin = testing::readFile(theme / "panel.png");
    services.folderAnswers = {text(theme)};
    window->OnExportFcitx5();
    ASSERT_FALSE(services.messages.empty());
    EXPECT_TRUE(services.messages.back().text.startsWith(QStringLiteral("导出失败：")));
    EXPECT_EQ(testing::readFile(theme / "panel.png"), skin);
    EXPECT_FALSE(fs::exists(theme / "theme.conf"));
}

// The answer names a plain file, so no theme folder can be made there and the export ends with a
// warning.
TEST_F(FcitxExportMenuTest, AFolderThatCannotBeWrittenIsReported) {
    const fs::path file = folder / "a-file";
    testing::writeFile(file, std::vector<std::uint8_t>{1});
    services.folderAnswers = {text(file)};
    window->OnExportFcitx5();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages.front().icon, MessageIcon::Warning);
    EXPECT_TRUE(services.messages.front().text.startsWith(QStringLiteral("导出失败：")));
}

}  // namespace
}  // namespace tandel
