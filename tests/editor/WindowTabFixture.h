// The main window with its own pages on a document of its own, showing one of the candidate
// window tabs, with answered dialogs and picture files to import.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "AtelierDlg.h"
#include "DlgInPutWindow.h"
#include "DlgInPutWindowBg.h"
#include "EditorFixture.h"
#include "FakeServices.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "TestFiles.h"

namespace tandel::testing {

class WindowTabFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TANDEL_REGISTRY", QByteArray::fromStdString((folder / "registry.ini").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
        window = std::make_unique<CAtelierDlg>(document, services);
        window->resize(1000, 760);
        window->show();
        QApplication::processEvents();
        showTab(kTabHorizontal);
    }
    void TearDown() override {
        services.promptAnswers = {kSavePromptNo};
        window.reset();
        qunsetenv("TANDEL_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }

    void showTab(int tab) {
        window->Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // The page of the horizontal (3) or the vertical (4) window.
    CDlgInPutWindow* page(int windowKind = 3) const {
        return dynamic_cast<CDlgInPutWindow*>(
            window->Page(windowKind == 4 ? kTabVertical : kTabHorizontal));
    }
    CDlgInPutWindowBg* backgroundPage(int windowKind = 3) const {
        return page(windowKind)->BackgroundPage();
    }
    // The node of the visible tree with that text, at any depth.
    QTreeWidgetItem* node(const QString& text, int windowKind = 3) const {
        const QList<QTreeWidgetItem*> found =
            page(windowKind)->VisibleTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Picks a node as the author does, with a click.
    void pick(const QString& text, int windowKind = 3) {
        QTreeWidgetItem* item = node(text, windowKind);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTreeWidget* tree = item->treeWidget();
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item) << text.toStdString();
    }
    QStringList childTexts(const QString& parent, int windowKind = 3) const {
        QStringList texts;
        QTreeWidgetItem* item = node(parent, windowKind);
        for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
            texts << item->child(i)->text(0);
        }
        return texts;
    }
    // Presses on a point of a widget (the pointer first rests there), moves by delta in
    // steps of at most step, releases.
    static void drag(QWidget* widget, QPoint from, QPoint delta, int step = 1000) {
        moveMouse(widget, from);
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QPoint at = from;
        const QPoint to = from + delta;
        while (at != to) {
            auto toward = [step](int a, int b) {
                return a < b ? std::min(a + step, b) : std::max(a - step, b);
            };
            at = QPoint(toward(at.x(), to.x()), toward(at.y(), to.y()));
            moveMouse(widget, at, Qt::LeftButton);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }
    // An opaque PNG file of that size in the test's folder, coloured (0x33, 0x66, 0x99).
    QString pictureFile(const std::string& name, int width, int height) {
        writeFile(folder / name, pngBytes(width, height, 0x336699FF));
        return QString::fromStdString((folder / name).string());
    }

    TemporaryFolder folder;
    SkinDocument document;
    FakeServices services;
    std::unique_ptr<CAtelierDlg> window;
};

}  // namespace tandel::testing
