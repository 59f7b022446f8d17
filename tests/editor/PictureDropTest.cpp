// Files dragged from the file manager: a picture dropped on a picture well, or on the edit area
// while a part is picked, is that page's import with the same checks and messages; a skin file
// dropped anywhere on the window opens after the save prompt; a target shows it accepts.
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "DlgSkinStatus.h"
#include "DlgStatusBackG.h"
#include "DlgStatusItemIcon.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "StampingPage.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

class PictureDropTest : public testing::WindowTabFixture {
protected:
    CDlgSkinStatus* status() const {
        return dynamic_cast<CDlgSkinStatus*>(window->Page(kTabStatus));
    }
    void pickStatus(const char* text) {
        showTab(kTabStatus);
        QTreeWidgetItem* node = status()->Node(QString::fromUtf8(text));
        ASSERT_NE(node, nullptr);
        status()->Tree()->setCurrentItem(node);
    }
    static std::unique_ptr<QMimeData> files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data->setUrls(urls);
        return data;
    }
    // Drags the files over the widget's middle: whether it (or a widget around it) accepted,
    // and whether the widget shows that it accepts.
    static std::pair<bool, bool> dragOver(QWidget* widget, const QStringList& paths) {
        const std::unique_ptr<QMimeData> data = files(paths);
        QDragEnterEvent enter(widget->rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        const auto* highlight = widget->findChild<DropHighlight*>();
        const bool shown = highlight != nullptr && highlight->isVisible();
        QDragLeaveEvent leave;
        QApplication::sendEvent(widget, &leave);
        EXPECT_TRUE(highlight == nullptr || !highlight->isVisible());
        return {enter.isAccepted(), shown};
    }
    // A drag that enters the widget and ends there, as the file manager's does.
    static void drop(QWidget* widget, const QStringList& paths) {
        const std::unique_ptr<QMimeData> data = files(paths);
        QDragEnterEvent enter(widget->rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent event(QPointF(widget->rect().center()), Qt::CopyAction, data.get(),
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        QApplication::processEvents();
    }
    std::string importedName(int slot) const {
        return document.picturePaths[std::size_t(slot)].filename().string();
    }
};

TEST_F(PictureDropTest, APictureDroppedOnAWellIsItsPagesImport) {
    const QString bar = pictureFile("bar.png", 150, 30);
    pickStatus("背景");
    QWidget* well = status()->BackgroundPage()->Well();
    EXPECT_EQ(dragOver(well, {bar}), std::make_pair(true, true));
    // Only the first file counts.
    drop(well, {bar, pictureFile("other.png", 20, 20)});
    EXPECT_EQ(importedName(61), "bar.png");
    EXPECT_EQ(document.status.header.width, 150);
    EXPECT_EQ(document.status.header.height, 30);
    EXPECT_TRUE(status()->BackgroundPage()->RestoreButton()->isEnabled());
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(services.openFilters.isEmpty()) << "no dialog asked";

    // The horizontal window's background, on its own tab.
    showTab(kTabHorizontal);
    const QString background = pictureFile("wide.png", 60, 40);
    drop(backgroundPage()->PictureBox(), {background});
    EXPECT_EQ(importedName(9), "wide.png");
}

TEST_F(PictureDropTest, AFileOfATypeThePageRefusesIsRefusedWithItsMessage) {
    pickStatus("英文");
    const struct {
        std::string name;
        QString message;  // empty: imported
    } cases[] = {
        {"state.gif", QString::fromUtf16(kWrongPictureType)},  // the state imports take no GIF
        {"notes.txt", QString::fromUtf16(kWrongPictureType)},
        {"large.png", QString::fromUtf16(kPictureTooLarge)},
        {"state.png", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.messages.clear();
        const QString file = c.name == "large.png" ? pictureFile(c.name, 801, 20)
                                                   : pictureFile(c.name, 22, 22);
        const std::string before = importedName(63);
        QWidget* well = status()->ItemPage()->StateWell(0);  // the normal state's
        drop(well, {file});
        if (c.message.isEmpty()) {
            EXPECT_TRUE(services.messages.empty());
            EXPECT_EQ(status()->ItemPage()->WidthField()->Value(), 22);
            EXPECT_NE(importedName(63), before);
        } else {
            EXPECT_EQ(services.messageTexts(), QStringList{c.message});
            EXPECT_EQ(importedName(63), before);
        }
    }
}

TEST_F(PictureDropTest, APictureDroppedOnTheEditAreaImportsThePickedPart) {
    pickStatus("英文");
    QWidget* area = window->EditAreaWidget();
    EXPECT_EQ(dragOver(area, {pictureFile("mode.png", 24, 20)}), std::make_pair(true, true));
    drop(area, {pictureFile("mode.png", 24, 20)});
    // The normal state, as the first import sets it: all three states from the one picture.
    EXPECT_EQ(importedName(63), "63.png");
    EXPECT_EQ(document.status.head(38).value().width, 24);
    EXPECT_EQ(document.status.head(38).value().height, 20);
}

TEST_F(PictureDropTest, ASkinFileOpensFromAnywhereOnTheWindowAfterTheSavePrompt) {
    SkinDocument other;
    setFixedText(other.header.name, u"水墨");
    StampingPage stamp(&other);
    ASSERT_EQ(stamp.Apply(), 1);
    ASSERT_TRUE(other.saveToFile(folder / "drop.tdskn"));
    const QString skin = QString::fromStdString((folder / "drop.tdskn").string());
    pickStatus("背景");
    QWidget* well = status()->BackgroundPage()->Well();
    // The well passes a skin file on to the window.
    EXPECT_EQ(dragOver(well, {skin}), std::make_pair(true, false));
    services.promptAnswers = {kSavePromptCancel};
    drop(well, {skin});
    EXPECT_EQ(services.prompts, 1);
    EXPECT_TRUE(window->CurrentPath().isEmpty());
    drop(window->EditAreaWidget(), {skin});
    EXPECT_EQ(services.prompts, 2);
    EXPECT_EQ(window->CurrentPath(), skin);
    EXPECT_EQ(fixedText(document.header.name), u"水墨");
}

}  // namespace
}  // namespace tandel
