// Open and Save of a large skin run beside the window's event loop: the window goes on turning
// its loop, a progress dialog shows how far the work has come, and a cancelled Open leaves the
// skin that was open as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <iostream>

#include "AtelierDlg.h"
#include "DefaultDpi.h"
#include "Dpi.h"
#include "FakeServices.h"
#include "FileWork.h"
#include "HeavySkin.h"
#include "ScreenDpi.h"
#include "SkinInfo.h"
#include "SkinSignature.h"
#include "TextCodec.h"

namespace tandel {
namespace {

using testing::FakeServices;
using testing::TemporaryFolder;

// Turns with the window's event loop: the longest time between two turns, and what the
// progress dialogs said while they showed.
class LoopProbe {
public:
    // onDialog is called at every turn that sees a progress dialog.
    explicit LoopProbe(std::function<void(QDialog&)> onDialog = {})
        : onDialog_(std::move(onDialog)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
        clock_.start();
        timer_.start();
    }
    // Up to now: the time since the last turn is a pause too.
    qint64 longestPauseMs() const { return std::max(longest_, clock_.elapsed()); }
    const QStringList& labels() const { return labels_; }
    bool sawCancel() const { return sawCancel_; }
    int highestFraction() const { return highest_; }

private:
    void turn() {
        longest_ = std::max(longest_, clock_.restart());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            auto* bar = dialog != nullptr ? dialog->findChild<QProgressBar*>() : nullptr;
            if (bar == nullptr || !dialog->isVisible()) {
                continue;
            }
            const QString label = dialog->findChild<QLabel*>()->text();
            if (!labels_.contains(label)) {
                labels_ << label;
            }
            sawCancel_ = sawCancel_ || dialog->findChild<QPushButton*>() != nullptr;
            highest_ = std::max(highest_, bar->value());
            if (onDialog_) {
                onDialog_(*dialog);
            }
        }
    }

    std::function<void(QDialog&)> onDialog_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
    QStringList labels_;
    bool sawCancel_ = false;
    int highest_ = 0;
};

class FileWorkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        heavyFolder_ = new TemporaryFolder;
        TemporaryFolder pictures;
        SkinDocument heavy;
        makeHeavyPreviewSkin(heavy, pictures);
        ASSERT_EQ(applySkinInfo(heavy.header, {u"重皮肤", u"作者", u"a@b.com", u""}), "");
        ASSERT_TRUE(heavy.saveToFile(heavyPath()));
    }
    static void TearDownTestSuite() {
        delete heavyFolder_;
        heavyFolder_ = nullptr;
    }
    static std::filesystem::path heavyPath() { return *heavyFolder_ / "heavy.tdskn"; }

    void SetUp() override {
        window = std::make_unique<CAtelierDlg>(document, services);
        window->show();
        window->FileTasks().SetDialogDelay(0);
        QApplication::processEvents();
    }
    void TearDown() override {
        services.promptAnswers = {kSavePromptNo};
        window.reset();
    }
    QString qpath(const std::filesystem::path& path) const {
        return QString::fromStdString(path.string());
    }
    std::u16string documentName() const { return std::u16string(fixedText(document.header.name)); }

    static TemporaryFolder* heavyFolder_;
    TemporaryFolder folder;
    SkinDocument document;
    FakeServices services;
    std::unique_ptr<CAtelierDlg> window;
};

TemporaryFolder* FileWorkTest::heavyFolder_ = nullptr;

TEST_F(FileWorkTest, TheHeavySkinOpensAndSavesWhileTheLoopTurns) {
    services.openAnswers = {qpath(heavyPath())};
    {
        LoopProbe probe;
        window->OnOpen();
        std::cout << "longest pause of the event loop while the heavy skin opened: "
                  << probe.longestPauseMs() << " ms\n";
        EXPECT_EQ(probe.labels(), QStringList{QStringLiteral("正在打开…")});
        EXPECT_TRUE(probe.sawCancel());
    }
    EXPECT_EQ(documentName(), u"重皮肤");
    EXPECT_EQ(window->CurrentPath(), qpath(heavyPath()));
    EXPECT_TRUE(services.messages.empty());

    const std::filesystem::path copy = folder / "copy.tdskn";
    services.saveAnswers = {qpath(copy)};
    window->OnSaveAs();
    services.saveAnswers = {};
    {
        LoopProbe probe;
        window->OnSave();
        std::cout << "longest pause of the event loop while the heavy skin saved: "
                  << probe.longestPauseMs() << " ms\n";
        EXPECT_EQ(probe.labels(), QStringList{QStringLiteral("正在保存…")});
        EXPECT_FALSE(probe.sawCancel());
        EXPECT_GT(probe.highestFraction(), 0);
    }
    EXPECT_EQ(services.messageTexts(), QStringList{QStringLiteral("  皮肤文件保存成功。  ")});
    SkinDocument saved, reopened;
    ASSERT_TRUE(saved.loadFromFile(heavyPath()));
    ASSERT_TRUE(reopened.loadFromFile(copy));
    saved.layOut();
    reopened.layOut();
    EXPECT_TRUE(std::ranges::equal(saved.payload(), reopened.payload()));
}

// The engine scales every picture for a screen of finer pixels (the scaled run sets
// QT_SCALE_FACTOR=2); the open scales them on its worker too, so the loop turns as it does at 1.
class FileWorkOnScreenDpiTest : public FileWorkTest {
protected:
    static bool scaledRun() { return QGuiApplication::primaryScreen()->devicePixelRatio() != 1.0; }
    // The heavy skin takes seconds to make: not for a run that skips.
    static void SetUpTestSuite() {
        if (scaledRun()) {
            FileWorkTest::SetUpTestSuite();
        }
    }
    void SetUp() override {
        if (!scaledRun()) {
            GTEST_SKIP() << "the scaled run's: at 1 it is the open above";
        }
        UseScreenDpi(QGuiApplication::primaryScreen());
        FileWorkTest::SetUp();
    }
    void TearDown() override {
        FileWorkTest::TearDown();
        testing::useDefaultDpi();
    }
};

TEST_F(FileWorkOnScreenDpiTest, TheHeavySkinOpensWhileTheLoopTurns) {
    services.openAnswers = {qpath(heavyPath())};
    LoopProbe probe;
    window->OnOpen();
    std::cout << "longest pause of the event loop while the heavy skin opened at "
              << CDPI::Instance().scale << " times the pictures: " << probe.longestPauseMs()
              << " ms\n";
    EXPECT_EQ(documentName(), u"重皮肤");
    EXPECT_GT(probe.highestFraction(), 0);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(FileWorkTest, ACancelledOpenLeavesTheSkinThatWasOpen) {
    SkinDocument small;
    ASSERT_EQ(applySkinInfo(small.header, {u"水墨", u"作者", u"a@b.com", u""}), "");
    ASSERT_TRUE(small.saveToFile(folder / "small.tdskn"));
    window->OpenFile(qpath(folder / "small.tdskn"));
    ASSERT_EQ(documentName(), u"水墨");
    document.comboH.compText.marginLeft = 23;  // an edit not yet saved
    document.layOut();
    const std::vector<std::uint8_t> payload(document.payload().begin(), document.payload().end());

    // The dialog's 取消 is pressed as soon as it shows, while the file is being read.
    bool pressed = false;
    LoopProbe probe([&](QDialog& dialog) {
        if (!pressed) {
            pressed = true;
            dialog.findChild<QPushButton*>()->click();
        }
    });
    services.openAnswers = {qpath(heavyPath())};
    window->OnOpen();
    EXPECT_TRUE(pressed);
    EXPECT_LT(probe.highestFraction(), 1000);
    EXPECT_EQ(documentName(), u"水墨");
    EXPECT_EQ(window->CurrentPath(), qpath(folder / "small.tdskn"));
    EXPECT_EQ(document.comboH.compText.marginLeft, 23);
    document.layOut();
    EXPECT_TRUE(std::ranges::equal(document.payload(), payload));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_FALSE(window->FileTasks().Busy());
}

TEST_F(FileWorkTest, ClosingDuringAnOpenWaitsForIt) {
    bool closedAtOnce = true;
    LoopProbe probe([&](QDialog&) {
        if (closedAtOnce) {
            QCloseEvent event;
            QApplication::sendEvent(window.get(), &event);
            closedAtOnce = event.isAccepted();
        }
    });
    services.openAnswers = {qpath(heavyPath())};
    window->OnOpen();
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(documentName(), u"重皮肤");
    EXPECT_EQ(services.prompts, 1);
    // Then the window asks, as closing always does, and closes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
    EXPECT_EQ(services.prompts, 2);
}

}  // namespace
}  // namespace tandel
