/*
 * Tests the undo history kept over a skin document. An edit changes the document directly and is
 * then recorded as a named step. Undo and redo put the whole document state back, which the tests
 * check by comparing laid-out payload bytes. The fixture builds one document and a history bound
 * to it, and writes generated pictures into a temporary folder. The cases cover how snapshots
 * share pictures, dropping steps that change nothing, merging steps keyed to one field, discarding
 * redo steps, the step limit, the byte bound on pictures only the history holds, and snapshots
 * that borrow from an opened file.
 */
#include "SkinHistory.h"

#include <gtest/gtest.h>

#include <functional>

#include "Pictures.h"
#include "SkinInfo.h"
#include "TestFiles.h"

namespace tandel {
namespace {

using testing::TemporaryFolder;

std::vector<std::uint8_t> payloadOf(SkinDocument& document) {
    // The layout runs first so the payload reflects the current fields. The span is then copied
    // into a vector, so a value kept for comparison is not changed by later edits and layouts.
    document.layOut();
    const std::span<const std::uint8_t> payload = document.payload();
    return {payload.begin(), payload.end()};
}

class SkinHistoryTest : public ::testing::Test {
protected:
    std::filesystem::path picture(const std::string& name, int width, int height, int seed) {
        const std::filesystem::path path = folder / name;
        testing::writeFile(path, testing::photoPngBytes(width, height, seed));
        return path;
    }

    // Members are built in declaration order, so the folder and the document exist before the
    // history, which is given the document at construction.
    TemporaryFolder folder;
    SkinDocument document;
    SkinHistory history{document};
};

TEST_F(SkinHistoryTest, ASnapshotSharesThePicturesItHolds) {
    document.importPicture(9, picture("bg.png", 120, 60, 1));
    const SkinSnapshot snapshot = document.takeSnapshot();
    // The imported picture in slot 9 is owned, and the snapshot points at the very same bytes
    // rather than a copy. The built-in picture in slot 16 is borrowed and is not owned.
    EXPECT_EQ(snapshot.pictures[9].data(), document.pictures[9].data()) << "owned: shared";
    EXPECT_TRUE(snapshot.pictures[9].owned());
    EXPECT_EQ(snapshot.pictures[16].data(), document.pictures[16].data()) << "built-in: borrowed";
    EXPECT_FALSE(snapshot.pictures[16].owned());
    EXPECT_TRUE(sameState(snapshot, document.takeSnapshot()));
    // Borrowed anew from where it was, a picture is no change; other bytes are.
    document.restorePicture(16);
    EXPECT_TRUE(sameState(snapshot, document.takeSnapshot()));
    // Importing the identical file again still counts as a change, because the import holds
    // freshly read bytes rather than the ones the snapshot shares.
    document.importPicture(9, picture("bg.png", 120, 60, 1));
    EXPECT_FALSE(sameState(snapshot, document.takeSnapshot()));
}

TEST_F(SkinHistoryTest, UndoAndRedoPutTheWholeStateBack) {
    const std::vector<std::uint8_t> before = payloadOf(document);
    // The name is what undoName and redoName report for the step.
    struct Edit {
        const char16_t* name;
        std::function<void()> apply;
    };
    // Each edit touches a different part of the document: a picture, a text margin, a custom
    // picture with its size, a status item, fonts, the split line and the Fcitx settings text.
    const Edit edits[] = {
        {u"导入背景图片", [&] { document.importPicture(9, picture("bg.png", 90, 40, 2)); }},
        {u"修改上边预留", [&] { document.comboH.candText.marginTop = 17; }},
        {u"添加自定义图片",
         [&] {
             document.importPicture(26, picture("custom.png", 20, 10, 3));
             document.comboH.customPictures[0].width = 20;
             document.comboH.customPictures[0].height = 10;
         }},
        {u"隐藏状态栏按钮", [&] { document.setStatusItemShown(39, false); }},
        {u"修改字体大小",
         [&] {
             document.fontSettings[0].size = 20;
             document.comboH.compText.cnFontSize = 20;
         }},
        {u"启用分割线", [&] { document.splitLineOn[kComboH] = 1; }},
        {u"修改文字边距",
         [&] { document.fcitxSettings.setText("theme.conf", "[InputPanel/TextMargin]\nLeft=7\n"); }},
    };
    // payloads[k] holds the payload after k edits, and payloads[0] is the untouched document.
    std::vector<std::vector<std::uint8_t>> payloads{before};
    for (const Edit& edit : edits) {
        edit.apply();
        ASSERT_TRUE(history.record(edit.name));
        EXPECT_EQ(history.undoName(), edit.name);
        payloads.push_back(payloadOf(document));
        // Without a visible change, the undo checks below could pass without anything being
        // restored.
        EXPECT_NE(payloads.back(), payloads[payloads.size() - 2]) << "the edit shows in the file";
    }
    // Undo walks back from the last edit. After undoing step k, the payload must equal payloads[k
    // - 1], and step k becomes the next redo. With seven edits, the first undo is compared with
    // payloads[6].
    for (std::size_t k = std::size(edits); k > 0; --k) {
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(payloadOf(document), payloads[k - 1]) << "undo of step " << k;
        EXPECT_EQ(history.redoName(), edits[k - 1].name);
    }
    EXPECT_FALSE(history.undo());
    // With everything undone, the animation mode is back to the fresh document's 1.
    EXPECT_EQ(document.animationMode, 1);
    for (std::size_t k = 1; k <= std::size(edits); ++k) {
        ASSERT_TRUE(history.redo());
        EXPECT_EQ(payloadOf(document), payloads[k]) << "redo of step " << k;
    }
    EXPECT_FALSE(history.redo());
    // The picture keys of the payload are those of the pictures it holds.
    EXPECT_EQ(document.payloadPictureKeys()[26], pictureKey(document.pictures[26].bytes()));
}

TEST_F(SkinHistoryTest, AnimationModeAndFlagsComeBack) {
    const std::filesystem::path gif = folder / "anim.gif";
    testing::writeFile(gif, testing::animatedGifBytes(30, 20, 3));
    document.importPicture(9, gif);
    // Importing an animated GIF switches the document to mode 2, so undo has a mode, a flag and a
    // path to put back.
    ASSERT_EQ(document.animationMode, 2);
    ASSERT_TRUE(history.record(u"导入背景图片"));
    history.undo();
    EXPECT_EQ(document.animationMode, 1);
    EXPECT_EQ(document.pictureAnimated[9], 0);
    EXPECT_TRUE(document.picturePath(9).empty());
    // The header field only follows after a layout, so this shows the restore laid the document
    // out again.
    EXPECT_EQ(document.header.animationMode, 1) << "laid out again";
    history.redo();
    EXPECT_EQ(document.animationMode, 2);
    EXPECT_EQ(document.picturePath(9), gif);
}

TEST_F(SkinHistoryTest, AStepThatChangesNothingIsNotRecorded) {
    // A fresh history has nothing to record. Setting a field and then setting it back is also no
    // step, since record compares state rather than counting edits.
    EXPECT_FALSE(history.record(u"修改上边预留"));
    const std::uint16_t margin = document.comboH.candText.marginTop;
    document.comboH.candText.marginTop = 99;
    document.comboH.candText.marginTop = margin;
    EXPECT_FALSE(history.record(u"修改上边预留"));
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoName(), u"");
}

TEST_F(SkinHistoryTest, StepsOfOneFieldInARowMakeOne) {
    const int field = 0;
    // Any integer unique to a field can serve as its merge key; the address of a local gives one
    // here.
    const auto key = reinterpret_cast<std::uintptr_t>(&field);
    std::uint16_t& margin = document.comboH.candText.marginTop;
    const std::uint16_t original = margin;
    for (std::uint16_t typed : {1, 12, 123}) {
        margin = typed;
        // Consecutive records with the same key fold into one step, so typing 1, 12 and 123 leaves
        // a single undo step.
        history.record(u"修改上边预留", key);
    }
    EXPECT_EQ(history.undoCount(), 1u);
    // After stopMerging, the next record with the same key starts a new step.
    history.stopMerging();
    margin = 5;
    history.record(u"修改上边预留", key);
    EXPECT_EQ(history.undoCount(), 2u) << "after the focus moved on";
    document.comboH.candText.marginLeft = 9;
    // A record with a different key in between also ends the run. The margin step that follows is
    // therefore new, which makes four steps.
    history.record(u"修改左边预留", key + 1);
    margin = 6;
    history.record(u"修改上边预留", key);
    EXPECT_EQ(history.undoCount(), 4u) << "another field between";
    // Typed back to where it was, the step is gone, and the next key starts a new one.
    margin = 5;
    // Step four started from margin 5. Going back to 5 matches the state before that step, so the
    // step is dropped and the count falls to 3.
    history.record(u"修改上边预留", key);
    EXPECT_EQ(history.undoCount(), 3u);
    margin = 7;
    history.record(u"修改上边预留", key);
    EXPECT_EQ(history.undoCount(), 4u);

    while (history.undo()) {
    }
    // Undoing everything gives back the original margin, and the left margin returns to a fresh
    // document's default.
    EXPECT_EQ(margin, original);
    EXPECT_EQ(document.comboH.candText.marginLeft, SkinDocument().comboH.candText.marginLeft);
}

TEST_F(SkinHistoryTest, ANewStepDropsTheStepsToRedo) {
    document.comboH.candText.marginTop = 1;
    history.record(u"a");
    document.comboH.candText.marginTop = 2;
    history.record(u"b");
    history.undo();
    ASSERT_TRUE(history.canRedo());
    document.comboH.candText.marginLeft = 3;
    // Recording c after b was undone discards b from redo. The undo steps left are a and c.
    history.record(u"c");
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoCount(), 2u);
    EXPECT_EQ(history.undoName(), u"c");
    // reset empties both the undo list and the redo list.
    history.reset();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST_F(SkinHistoryTest, TheLastTwoHundredStepsAreKept) {
    for (int k = 1; k <= 250; ++k) {
        document.comboH.candText.marginTop = std::uint16_t(k);
        // Step k sets the margin to k, so the 250 steps hold 1 through 250.
        ASSERT_TRUE(history.record(u"修改上边预留"));
    }
    EXPECT_EQ(history.undoCount(), SkinHistory::kStepLimit);
    while (history.undo()) {
    }
    // Only the newest kStepLimit steps survive, namely 51 through 250. Undoing step 51 sets the
    // margin back to 50.
    EXPECT_EQ(document.comboH.candText.marginTop, 50);
}

TEST_F(SkinHistoryTest, PicturesOnlyTheHistoryHoldsAreBounded) {
    // Each import reads the file into bytes of its own.
    const std::size_t pictureSize = 8u << 20;
    const std::filesystem::path big = folder / "big.png";
    // The file is 8 MiB of one repeated byte, so each import adds exactly pictureSize bytes.
    testing::writeFile(big, std::vector<std::uint8_t>(pictureSize, 0x5A));
    for (int k = 1; k <= 10; ++k) {
        document.importPicture(9, big);
        ASSERT_TRUE(history.record(u"导入背景图片"));
        EXPECT_LE(history.pictureBytesHeld(), SkinHistory::kPictureByteLimit);
    }
    // Nine earlier pictures would be 72 MiB: the oldest steps went until eight were left.
    EXPECT_EQ(history.pictureBytesHeld(), 8 * pictureSize);
    // Eight steps remain, one for each picture the history still holds.
    EXPECT_EQ(history.undoCount(), 8u);
    while (history.undo()) {
    }
    // The oldest step, which would bring back the built-in picture, was dropped. The earliest
    // reachable state therefore still holds an imported picture.
    EXPECT_TRUE(document.pictures[9].owned()) << "the first import's step is gone";

    // A picture kept through many steps costs its bytes once.
    history.reset();
    for (int k = 1; k <= 30; ++k) {
        document.comboH.candText.marginTop = std::uint16_t(k);
        history.record(u"修改上边预留");
    }
    // The document itself still holds its current picture, so none of the bytes count as held only
    // by the history.
    EXPECT_EQ(history.pictureBytesHeld(), 0u);
    document.restorePicture(9);
    history.record(u"恢复背景图片");
    // After the restore, only the history holds the imported picture. It counts once although all
    // 31 steps refer to it.
    EXPECT_EQ(history.pictureBytesHeld(), pictureSize);
    EXPECT_EQ(history.undoCount(), 31u);
}

TEST_F(SkinHistoryTest, ASnapshotKeepsTheOpenedFileItBorrowsFrom) {
    SkinDocument writer;
    // The header gets its info stamped before either save.
    ASSERT_EQ(applySkinInfo(writer.header, {u"澜石", u"作者", u"a@b.com", u""}), "");
    writer.importPicture(9, picture("first.png", 50, 30, 4));
    ASSERT_TRUE(writer.saveToFile(folder / "first.tdskn"));
    writer.importPicture(9, picture("second.png", 70, 20, 5));
    ASSERT_TRUE(writer.saveToFile(folder / "second.tdskn"));

    ASSERT_TRUE(document.loadFromFile(folder / "first.tdskn"));
    const SkinSnapshot first = document.takeSnapshot();
    const std::vector<std::uint8_t> firstPayload = payloadOf(document);
    ASSERT_TRUE(document.loadFromFile(folder / "second.tdskn"));
    // The document has since loaded the second file, yet the snapshot brings back the first one's
    // state.
    document.restoreSnapshot(first);
    EXPECT_EQ(payloadOf(document), firstPayload);
    document.restorePicture(9);
    // restorePicture reads from where slot 9 was borrowed, and the snapshot carries that first
    // file's data along with it.
    EXPECT_EQ(payloadOf(document), firstPayload) << "restored from the first file's data";
}

TEST_F(SkinHistoryTest, SaveEditUndoSaveWritesTheSameFile) {
    ASSERT_TRUE(document.saveToFile(folder / "before.tdskn"));
    document.importPicture(11, picture("split.png", 60, 30, 6));
    document.splitH.compText.marginBottom = 33;
    // A single record covers both the picture import and the margin change, because it captures
    // the whole state.
    history.record(u"导入背景图片");
    history.undo();
    ASSERT_TRUE(document.saveToFile(folder / "after.tdskn"));
    // The undone document writes a byte-identical file.
    EXPECT_EQ(testing::readFile(folder / "after.tdskn"),
              testing::readFile(folder / "before.tdskn"));
}

}  // namespace
}  // namespace tandel
