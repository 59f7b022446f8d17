// "导出 Fcitx5 主题包…" in the file menu: the license it asks and keeps, the package it writes,
// and the refusal of a theme with errors.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <filesystem>

#include "EditorFixture.h"
#include "FcitxFindings.h"
#include "PackageLicense.h"
#include "TarReading.h"

namespace tandel {
namespace {

namespace fs = std::filesystem;
using testing::EditorFixture;

// Every test starts from a skin named 水墨江南, which names the package's top folder.
class FcitxPackageMenuTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        setFixedText(document.header.name, u"水墨江南");
    }
    // Triggers the package item found by its exact text; with no such item the test fails instead
    // of using a null action.
    void package() {
        for (QAction* menu : window->menuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == QStringLiteral("导出 Fcitx5 主题包…")) {
                    item->trigger();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no package item in the menus";
    }
    // Reads the whole .tar.gz and returns the named member's bytes as a string; an unreadable
    // archive or a missing member both fail the test and yield an empty string.
    std::string member(const fs::path& archive, const std::string& path) {
        std::string why;
        const auto members = testing::readTarGz(testing::readFile(archive), &why);
        EXPECT_TRUE(members) << why;
        // value_or gives an empty list when the archive could not be read, so the loop finds
        // nothing.
        for (const testing::TarMember& m : members.value_or(std::vector<testing::TarMember>{})) {
            if (m.path == path) {
                return std::string(m.bytes.begin(), m.bytes.end());
            }
        }
        ADD_FAILURE() << path << " is not in " << archive;
        return {};
    }
};

// The package item must sit right after 保存时应用到 Fcitx5 in the first menu; at gives an item's index,
// or the item count when absent.
TEST_F(FcitxPackageMenuTest, FollowsTheOtherFcitx5Items) {
    QMenu* file = window->menuBar()->actions().front()->menu();
    const QList<QAction*> items = file->actions();
    auto at = [&](const QString& text) {
        return std::find_if(items.begin(), items.end(),
                            [&](QAction* a) { return a->text() == text; }) -
               items.begin();
    };
    EXPECT_EQ(at(QStringLiteral("导出 Fcitx5 主题包…")), at(QStringLiteral("保存时应用到 Fcitx5")) + 1);
}

// The chosen license is kept in the document's Fcitx settings, so the second run preselects it;
// answering that run with an empty string stops it before the save dialog.
TEST_F(FcitxPackageMenuTest, WritesThePackageAndKeepsTheLicenseForTheNextOne) {
    const fs::path out = folder / "ink.tar.gz";
    services.choiceAnswers = {QStringLiteral("CC-BY-4.0")};
    services.saveAnswers = {QString::fromStdString(out.string())};
    package();
    ASSERT_EQ(services.choiceItems.size(), 1u);
    // The offered licenses in this order; choiceCurrents indexes into it, 0 for MIT and 1 for
    // CC-BY-4.0.
    EXPECT_EQ(services.choiceItems[0],
              (QStringList{"MIT", "CC-BY-4.0", "CC-BY-SA-4.0", "GPL-3.0-or-later"}));
    EXPECT_EQ(services.choiceCurrents[0], 0);  // MIT, when the skin keeps none
    EXPECT_EQ(services.saveTitles, QStringList{QStringLiteral("导出 Fcitx5 主题包")});
    // The package holds a LICENSE for the chosen license and the theme.conf, both inside a folder
    // named after the skin.
    EXPECT_NE(member(out, "水墨江南/LICENSE").find("creativecommons.org/licenses/by/4.0"),
              std::string::npos);
    EXPECT_FALSE(member(out, "水墨江南/theme.conf").empty());
    EXPECT_EQ(fcitx::keptLicense(document.fcitxSettings), fcitx::PackageLicense::CcBy4);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(services.messages[0].text.contains(QStringLiteral("主题 水墨江南（CC-BY-4.0）")))
        << services.messages[0].text.toStdString();

    services.choiceAnswers = {QString()};
    package();
    EXPECT_EQ(services.choiceCurrents[1], 1);  // the kept CC-BY-4.0
    EXPECT_EQ(services.saveTitles.size(), 1);   // cancelled: nothing more asked
    EXPECT_EQ(services.messages.size(), 1u);
}

// The reserved name default is an error finding, so the package is refused after the license
// choice and before any save dialog, with the finding's text in a warning.
TEST_F(FcitxPackageMenuTest, AThemeWithAnErrorIsRefusedWithItsFindings) {
    setFixedText(document.header.name, u"default");
    services.choiceAnswers = {QStringLiteral("MIT")};
    package();
    EXPECT_TRUE(services.saveTitles.isEmpty());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(services.messages[0].text.contains(
        QStringLiteral("错误：主题名为 Fcitx 保留，Fcitx 5.1 会忽略这个主题（default）")))
        << services.messages[0].text.toStdString();
}

// The check tab shows the findings; renaming the skin, then leaving and re-entering the tab, must
// refresh the same list, which then holds no error.
TEST_F(FcitxPackageMenuTest, TheCheckTabListsTheFindingsAfterItsScenes) {
    setFixedText(document.header.name, u"default");
    window->Tabs()->setCurrentIndex(kTabCheck);
    QListWidget* list = window->CheckPage()->Findings()->List();
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Fcitx5 检查"));
    ASSERT_GE(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(),
              QStringLiteral("错误：主题名为 Fcitx 保留，Fcitx 5.1 会忽略这个主题（default）"));
    EXPECT_FALSE(list->item(0)->toolTip().isEmpty());

    setFixedText(document.header.name, u"水墨江南");
    window->Tabs()->setCurrentIndex(kTabInfo);
    window->Tabs()->setCurrentIndex(kTabCheck);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_FALSE(list->item(i)->text().startsWith(QStringLiteral("错误")))
            << list->item(i)->text().toStdString();
    }
}

}  // namespace
}  // namespace tandel
