// The recovery copy of the skin being edited: written after a pause in editing with what Save
// would write, removed where the work is saved or given up, and offered back at the next start
// when its editor is gone.
#include <sys/stat.h>
#include <unistd.h>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "DlgSkinInfo.h"
#include "EditHistory.h"
#include "RecoveryCopy.h"
#include "RecoveryOffer.h"
#include "SkinFileReader.h"
#include "SkinInfo.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

using testing::WindowTabFixture;

// No process has this id: Linux gives out at most 2^22.
constexpr int kGoneEditor = 999999999;

// The question ends with a newline; the tests expect the skin's path, or the new skin's label, to
// follow it.
const QString kQuestion = QStringLiteral("上次编辑的皮肤没有保存就意外关闭了。要恢复它吗？\n");

// XDG_STATE_HOME points into the test's folder before the base fixture builds the window and is
// restored after it is gone, so every copy and record this test sees lies under folder/state.
class RecoveryTest : public WindowTabFixture {
protected:
    void SetUp() override {
        savedState_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString((folder / "state").string()));
        WindowTabFixture::SetUp();
    }
    void TearDown() override {
        WindowTabFixture::TearDown();
        qputenv("XDG_STATE_HOME", savedState_);
    }

    RecoveryFolder recovery() const {
        // The folder the editor uses under XDG_STATE_HOME; the helpers below name copies and
        // records inside it.
        return RecoveryFolder(folder / "state/tandel-skin-editor/recovery");
    }
    // Copies and records are named by process id, so this process's own pair is found through
    // getpid().
    std::filesystem::path ownCopy() const { return recovery().CopyPath(int(::getpid())); }
    std::filesystem::path ownRecord() const { return recovery().RecordPath(int(::getpid())); }

    CDlgSkinInfo* information() const {
        return dynamic_cast<CDlgSkinInfo*>(window->Page(kTabInfo));
    }
    // A skin file with valid information, opened in the window.
    QString openSkin(const std::string& name) {
        // A separate document with valid information is saved, so that the window's OpenFile
        // accepts the file; applySkinInfo returns an empty string when it succeeds.
        SkinDocument other;
        EXPECT_EQ(applySkinInfo(other.header, {u"水墨", u"李白", u"libai@tang.com", u""}), "");
        EXPECT_TRUE(other.saveToFile(folder / name));
        const QString file = QString::fromStdString((folder / name).string());
        window->OpenFile(file);
        return file;
    }
    // An edit as a page makes it: one step of the history.
    void editMargin(int value) {
        // BeginStep and EndStep around the change leave one history step, and that step is what
        // makes the recovery copy pending.
        window->BeginStep(QStringLiteral("边距"), nullptr);
        document.comboH.compText.marginLeft = std::uint16_t(value);
        window->EndStep();
    }
    void writeCopyNow() {
        // Write is followed by Finish, so the copy and its record are on disk before the test
        // looks for them.
        window->Recovery().Write();
        window->Recovery().Finish();
    }
    std::vector<std::uint8_t> currentPayload() {
        // The layout is done before the payload is read, so the bytes compared are those a save
        // would write.
        document.layOut();
        return {document.payload().begin(), document.payload().end()};
    }
    // The copy left by an editor that is gone, made by this window's copy.
    void leaveCopyBehind() {
        // This window's own copy and record become those of a gone editor: the record is read
        // back, its process id is changed and it is written under the gone id, the copy is
        // renamed, and the own record is removed.
        writeCopyNow();
        ASSERT_TRUE(std::filesystem::exists(ownCopy()));
        std::optional<RecoveryInfo> info =
            parseRecoveryRecord(testing::readFile(ownRecord()), nullptr);
        ASSERT_TRUE(info);
        info->processId = kGoneEditor;
        ASSERT_TRUE(writeRecoveryRecord(recovery().RecordPath(kGoneEditor), *info));
        std::filesystem::rename(ownCopy(), recovery().CopyPath(kGoneEditor));
        // Only the gone editor's pair is left, which is the state OfferRecovery looks for at a new
        // start.
        std::filesystem::remove(ownRecord());
    }
    // The editor started again: a new window on a new document.
    void startAgain() {
        services.promptAnswers = {kSavePromptNo};
        // The old window is destroyed before the document is reset, so it never sees the new skin;
        // the queued "no" answers any save prompt it raises while closing.
        window.reset();
        document.resetToNewSkin();
        window = std::make_unique<CAtelierDlg>(document, services);
        window->show();
        // Runs the events the new window queued while starting before the test goes on.
        QApplication::processEvents();
    }

    // Answers the question from choiceAnswers, else with the first button.
    AskRecovery asker() {
        // Every question is kept in choices. The answer comes from the front of choiceAnswers, or
        // is 0, the first button, once that queue is empty.
        return [this](QWidget*, const QString& caption, const QString& text,
                      const QStringList& buttons) {
            choices.push_back({caption, text, buttons});
            if (choiceAnswers.empty()) {
                return 0;
            }
            const int answer = choiceAnswers.front();
            choiceAnswers.pop_front();
            return answer;
        };
    }
    struct Choice {
        QString caption, text;
        QStringList buttons;
    };
    std::vector<Choice> choices;
    std::deque<int> choiceAnswers;

    QByteArray savedState_;
};

TEST_F(RecoveryTest, APauseInEditingWritesWhatSaveWouldWriteWithTheTextsAsTyped) {
    const QString file = openSkin("skin.tdskn");
    const std::uint16_t revision = document.header.revision;
    // The name field is cleared and then typed into, so the copy's name can only come from the
    // field, while the document's header keeps its saved name.
    information()->NameField()->setText(QString());
    QTest::keyClicks(information()->NameField(), QStringLiteral("unsaved"));
    editMargin(9);
    EXPECT_TRUE(window->Recovery().Pending());
    // The step marks the copy as pending, but nothing is written until editing pauses.
    EXPECT_FALSE(std::filesystem::exists(ownCopy()));
    // The pause, with the window's thread free.
    for (int waited = 0; waited < 5000 && !std::filesystem::exists(ownCopy()); waited += 50) {
        QTest::qWait(50);
        window->Recovery().Finish();
    }
    ASSERT_TRUE(std::filesystem::exists(ownCopy()));

    std::string why;
    // The signature check is skipped; the copy's header revision is expected to stay unrenewed.
    std::optional<OpenedSkinFile> copy = openSkinFile(ownCopy(), &why, SignatureCheck::Skipped);
    ASSERT_TRUE(copy) << why;
    EXPECT_EQ(*copy->contents.payload, currentPayload());
    EXPECT_EQ(fixedText(copy->contents.header.name), u"unsaved");
    EXPECT_EQ(fixedText(copy->contents.header.author), u"李白");
    // Nothing is checked or renewed: the document's header still has the saved name.
    EXPECT_EQ(copy->contents.header.revision, revision);
    EXPECT_EQ(fixedText(document.header.name), u"水墨");

    const std::optional<RecoveryInfo> record =
        parseRecoveryRecord(testing::readFile(ownRecord()), &why);
    ASSERT_TRUE(record) << why;
    EXPECT_EQ(QString::fromStdString(record->skinPath), file);
    EXPECT_EQ(record->processId, int(::getpid()));
    // writtenAt must lie within a minute of the present time.
    EXPECT_NEAR(double(record->writtenAt), double(std::time(nullptr)), 60.0);
    // Only the user may enter the folders.
    for (const std::filesystem::path& path : {recovery().Path(), recovery().Path().parent_path()}) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // Only the permission bits are compared: 0700 gives the owner read, write and search, and
        // gives everyone else nothing.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << path;
    }
}

// Each case starts again, opens a skin, edits it and writes a copy before running its command. The
// copy and the record must stay together where the work is neither saved nor given up, and both
// must go where it is.
TEST_F(RecoveryTest, TheCopyGoesWhereTheWorkIsSavedOrGivenUp) {
    struct Case {
        const char* command;
        std::function<void()> run;
        bool copyKept;
    };
    const Case cases[] = {
        {"Save", [this] { window->OnSave(); }, false},
        {"Save refused by the information page",
         [this] {
             // With an empty name the information page refuses the save, so the work is still
             // unsaved.
             information()->NameField()->clear();
             window->OnSave();
         },
         true},
        {"Save as",
         [this] {
             // The save dialog is answered with a new file in the test's folder.
             services.saveAnswers = {QString::fromStdString((folder / "as.tdskn").string())};
             window->OnSaveAs();
         },
         false},
        {"New", [this] { window->OnNew(); }, false},
        {"New cancelled",
         [this] {
             services.promptAnswers = {kSavePromptCancel};
             window->OnNew();
         },
         true},
        {"Open", [this] { openSkin("other.tdskn"); }, false},
        {"Open with its file dialog cancelled", [this] { window->OnOpen(); }, true},
        {"Close", [this] { window->close(); }, false},
        {"Close cancelled",
         [this] {
             services.promptAnswers = {kSavePromptCancel};
             window->close();
         },
         true},
    };
    for (const Case& c : cases) {
        // A fresh window for each case, since an earlier case may have closed the window it used.
        startAgain();
        openSkin("skin.tdskn");
        editMargin(20);
        writeCopyNow();
        ASSERT_TRUE(std::filesystem::exists(ownCopy())) << c.command;
        c.run();
        // Finish lets a removal that has started end before the files are checked.
        window->Recovery().Finish();
        EXPECT_EQ(std::filesystem::exists(ownCopy()), c.copyKept) << c.command;
        EXPECT_EQ(std::filesystem::exists(ownRecord()), c.copyKept) << c.command;
        // Clears the messages a case leaves behind, such as the page's refusal.
        services.messages.clear();
    }
}

TEST_F(RecoveryTest, RecoverOpensTheCopyAsTheSkinOfItsFileWithUndoEmpty) {
    const QString file = openSkin("skin.tdskn");
    information()->NameField()->setText(QStringLiteral("改了名"));
    editMargin(13);
    // The payload is taken while the edit is live; the recovered document must match it byte for
    // byte.
    const std::vector<std::uint8_t> before = currentPayload();
    leaveCopyBehind();

    startAgain();
    // Button 0, the first of the two buttons, recovers the skin.
    choiceAnswers = {0};
    EXPECT_TRUE(OfferRecovery(*window, services, recovery(), asker()));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].caption, QStringLiteral("澜石输入法 皮肤编辑器"));
    EXPECT_EQ(choices[0].text, kQuestion + file);
    EXPECT_EQ(choices[0].buttons, (QStringList{QStringLiteral("恢复"), QStringLiteral("丢弃")}));
    EXPECT_EQ(currentPayload(), before);
    EXPECT_EQ(window->CurrentPath(), file);
    // With Untitled at 0 and the skin's path as the current path, the recovered work belongs to
    // the original file and not to a new skin.
    EXPECT_EQ(window->Untitled(), 0);
    EXPECT_EQ(information()->NameField()->text(), QStringLiteral("改了名"));
    // The recovered state is where the history starts, so there is nothing to undo.
    EXPECT_FALSE(window->History().UndoAction()->isEnabled());
    // The copy is this editor's own now, until the skin is saved.
    EXPECT_TRUE(std::filesystem::exists(ownCopy()));
    EXPECT_FALSE(std::filesystem::exists(recovery().CopyPath(kGoneEditor)));
    EXPECT_FALSE(std::filesystem::exists(recovery().RecordPath(kGoneEditor)));
    const std::optional<RecoveryInfo> record =
        parseRecoveryRecord(testing::readFile(ownRecord()), nullptr);
    ASSERT_TRUE(record);
    EXPECT_EQ(QString::fromStdString(record->skinPath), file);

    // Save writes to the skin's file, after the information page's checks.
    window->OnSave();
    EXPECT_EQ(services.messageTexts(), QStringList{QStringLiteral("  皮肤文件保存成功。  ")});
    std::optional<OpenedSkinFile> saved = openSkinFile(file.toStdString(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->contents.payload, before);
    EXPECT_EQ(fixedText(saved->contents.header.name), u"改了名");
    // Finish first, so that the removal of the copy after the save has ended before the check.
    window->Recovery().Finish();
    EXPECT_FALSE(std::filesystem::exists(ownCopy()));
}

TEST_F(RecoveryTest, DiscardRemovesTheCopyOfANewSkin) {
    // No file was opened, so the copy is one of a new skin.
    editMargin(7);
    leaveCopyBehind();
    startAgain();
    // Button 1 gives the work up.
    choiceAnswers = {1};
    EXPECT_FALSE(OfferRecovery(*window, services, recovery(), asker()));
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].text, kQuestion + QStringLiteral("新皮肤"));
    // The margin set before the restart was not brought back: the document is still the one
    // startAgain reset.
    EXPECT_NE(document.comboH.compText.marginLeft, 7);
    EXPECT_FALSE(std::filesystem::exists(recovery().CopyPath(kGoneEditor)));
    EXPECT_FALSE(std::filesystem::exists(recovery().RecordPath(kGoneEditor)));
    // Nothing is asked again.
    EXPECT_FALSE(OfferRecovery(*window, services, recovery(), asker()));
    EXPECT_EQ(choices.size(), 1u);
}

TEST_F(RecoveryTest, ACopyThatCannotBeReadIsSetAsideAndNamed) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> copy;
        bool recordReadable;
    };
    // The same bytes serve as the damaged copy in both cases and as the damaged record in the
    // second.
    const std::vector<std::uint8_t> garbage(1000, 0x5A);
    const Case cases[] = {
        {"damaged copy", garbage, true},
        {"damaged record", garbage, false},
    };
    for (const Case& c : cases) {
        // The folder is created here, because the first case runs before any copy has ever been
        // written.
        std::filesystem::create_directories(recovery().Path());
        testing::writeFile(recovery().CopyPath(kGoneEditor), c.copy);
        if (c.recordReadable) {
            ASSERT_TRUE(
                writeRecoveryRecord(recovery().RecordPath(kGoneEditor), {"", kGoneEditor, 5}));
        } else {
            testing::writeFile(recovery().RecordPath(kGoneEditor), garbage);
        }
        services.messages.clear();
        choices.clear();
        EXPECT_FALSE(OfferRecovery(*window, services, recovery(), asker())) << c.what;
        EXPECT_TRUE(choices.empty()) << c.what;
        // No question is asked; a single message names the file the copy was renamed to.
        ASSERT_EQ(services.messages.size(), 1u) << c.what;
        const QString text = services.messages[0].text;
        const QString prefix = QStringLiteral("上次编辑的皮肤的恢复副本无法读取，已改名保留为：\n");
        ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
        // The rest of the message after the prefix is the path the copy now has.
        const std::filesystem::path aside = text.mid(prefix.size()).toStdString();
        EXPECT_EQ(aside.parent_path(), recovery().Path()) << c.what;
        // The copy is kept byte for byte next to the recovery folder's other files, even when it
        // was the record that could not be read.
        EXPECT_EQ(testing::readFile(aside), c.copy) << c.what;
        EXPECT_FALSE(std::filesystem::exists(recovery().CopyPath(kGoneEditor))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(recovery().RecordPath(kGoneEditor))) << c.what;
        // A copy set aside is never offered again.
        EXPECT_FALSE(OfferRecovery(*window, services, recovery(), asker())) << c.what;
        EXPECT_EQ(services.messages.size(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace tandel
