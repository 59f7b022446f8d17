// Saving a snapshot of the document on another thread writes the file the document's own save
// writes, whatever the document does meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Pictures.h"
#include "SkinInfo.h"
#include "SnapshotSave.h"
#include "TestFiles.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

using testing::TemporaryFolder;

std::filesystem::path pictureFile(const TemporaryFolder& folder, int slot, int width) {
    // The picture is named after the slot, and the slot is also passed as the generator's last
    // argument.
    const std::filesystem::path path = folder / (std::to_string(slot) + ".png");
    testing::writeFile(path, testing::photoPngBytes(width, 600, slot));
    return path;
}

// What the save writes, on a thread of its own.
std::vector<std::uint8_t> savedOnAThread(SnapshotSave& save, const std::filesystem::path& path) {
    bool written = false;
    std::string why;
    WorkProgress progress;
    // The thread is joined at once, so the references the lambda captures to written, why and
    // progress stay valid throughout.
    std::thread([&] { written = save.write(path, &why, &progress); }).join();
    EXPECT_TRUE(written) << why;
    // A finished write leaves the progress at exactly 1.0.
    EXPECT_EQ(progress.fraction(), 1.0);
    return testing::readFile(path);
}

TEST(SnapshotSaveTest, WritesTheFileTheDocumentsSaveWrites) {
    struct Case {
        const char* what;
        std::function<void(SkinDocument&, const TemporaryFolder&)> make;
    };
    // Each case builds a document. The test then saves it twice, once from a snapshot on another
    // thread and once with saveToFile, and expects identical bytes.
    const Case cases[] = {
        {"a new skin", [](SkinDocument&, const TemporaryFolder&) {}},
        {"pictures, a custom picture, hidden status items and a split line",
         [](SkinDocument& d, const TemporaryFolder& f) {
             d.importPicture(9, pictureFile(f, 9, 800));
             d.importPicture(27, pictureFile(f, 27, 300));
             d.comboH.customPictures[1].width = 300;
             d.comboH.customPictures[1].height = 600;
             d.splitLineOn[kComboV] = 1;
             d.setStatusItemShown(38, false);
             d.comboH.compText.marginLeft = 17;
         }},
        {"an opened skin with a picture of its own",
         [](SkinDocument& d, const TemporaryFolder& f) {
             d.importPicture(10, pictureFile(f, 10, 640));
             ASSERT_EQ(applySkinInfo(d.header, {u"开", u"作者", u"a@b.com", u""}), "");
             ASSERT_TRUE(d.saveToFile(f / "opened.tdskn"));
             // Saving and reopening makes the document hold pictures that come from an opened
             // file. A new import is then added on top of them.
             ASSERT_TRUE(d.loadFromFile(f / "opened.tdskn"));
             d.importPicture(11, pictureFile(f, 11, 200));
         }},
        {"Fcitx 5 settings kept beside the skin",
         [](SkinDocument& d, const TemporaryFolder& f) {
             d.importPicture(9, pictureFile(f, 9, 400));
             d.fcitxSettings.setText("theme.conf", "[InputPanel/TextMargin]\nLeft=9\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        SkinDocument document;
        c.make(document, folder);
        // The info is applied after each case's edits, so both saves write the same stamped
        // header.
        ASSERT_EQ(applySkinInfo(document.header, {u"澜石", u"作者", u"a@b.com", u""}), "");
        // The save gets its snapshot and header here, and the file it writes comes only from what
        // it got.
        SnapshotSave save(document.takeSnapshot(), document.header);
        const std::vector<std::uint8_t> fromSnapshot = savedOnAThread(save, folder / "a.tdskn");
        ASSERT_TRUE(document.saveToFile(folder / "b.tdskn"));
        EXPECT_EQ(fromSnapshot, testing::readFile(folder / "b.tdskn"));
    }
}

TEST(SnapshotSaveTest, EditsAfterTheSnapshotAreNotWritten) {
    TemporaryFolder folder;
    SkinDocument document;
    document.importPicture(9, pictureFile(folder, 9, 800));
    ASSERT_EQ(applySkinInfo(document.header, {u"澜石", u"作者", u"a@b.com", u""}), "");
    ASSERT_TRUE(document.saveToFile(folder / "before.tdskn"));
    SnapshotSave save(document.takeSnapshot(), document.header);

    // A new picture, a margin edit and a reset to a new skin all come after the snapshot. None of
    // them reach its file, which still equals the one saved before.
    document.importPicture(9, pictureFile(folder, 12, 400));
    document.comboH.compText.marginTop = 9;
    document.resetToNewSkin();
    EXPECT_EQ(savedOnAThread(save, folder / "snapshot.tdskn"),
              testing::readFile(folder / "before.tdskn"));
}

}  // namespace
}  // namespace tandel
