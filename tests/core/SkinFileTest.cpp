// Writing skin files and reading them back, and refusing damaged ones.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "PeakMemory.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "SkinInfo.h"
#include "SkinSignature.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "WorkProgress.h"

namespace tandel {

// Settings with a text and a picture, from the settings' own tests.
FcitxSettings someFcitxSettings();

namespace {

using testing::TemporaryFolder;

// Copies the document's payload into a vector so that two documents' payloads can be compared by
// value with EXPECT_EQ and printed on a mismatch.
std::vector<std::uint8_t> payloadOf(const SkinDocument& doc) {
    return {doc.payload().begin(), doc.payload().end()};
}

// Compares the whole object representation with memcmp, padding bytes included, so two records
// count as equal only if every byte of sizeof Record matches.
template <typename Record>
bool sameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Checks each section record and the three on/off tables byte by byte. The round-trip tests call
// it only after layOut, so the opened document's sections are rebuilt before they are compared
// with the saved ones.
void expectSameSections(const SkinSections& a, const SkinSections& b) {
    EXPECT_TRUE(sameBytes(a.comboH, b.comboH));
    EXPECT_TRUE(sameBytes(a.comboV, b.comboV));
    EXPECT_TRUE(sameBytes(a.splitH, b.splitH));
    EXPECT_TRUE(sameBytes(a.splitV, b.splitV));
    EXPECT_TRUE(sameBytes(a.status, b.status));
    EXPECT_TRUE(sameBytes(a.cloudPictures, b.cloudPictures));
    EXPECT_TRUE(sameBytes(a.statusItemShown, b.statusItemShown));
    EXPECT_TRUE(sameBytes(a.splitLineOn, b.splitLineOn));
    EXPECT_TRUE(sameBytes(a.toolboxOn, b.toolboxOn));
}

// A skin with every kind of optional element switched on, signed by a Chinese author.
void makeRichSkin(SkinDocument& doc, const TemporaryFolder& folder) {
    // Writes the given bytes to a file in the test's temporary folder and returns that path,
    // because importPicture takes a path rather than bytes.
    auto picture = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
        std::filesystem::path path = folder / name;
        testing::writeFile(path, bytes);
        return path;
    };
    // Each switch below is off in a new skin, so setting it makes the saved file carry a part that
    // a plain skin lacks.
    doc.splitLineOn[kComboH] = 1;
    doc.splitLineOn[kComboV] = 1;
    std::fill(std::begin(doc.toolboxOn), std::end(doc.toolboxOn), 1);
    doc.importPicture(25, picture("toolbox.png", testing::pngBytes(10, 10)));
    // Gives each custom element its own picture and fields, derived from its slot. For slot 26 the
    // picture colour is 0xFF000000 + 26 = 0xFF00001A and x is -26. A mix-up between two slots on
    // reading therefore shows up as a byte difference.
    auto custom = [&](ImageElement& e, int slot) {
        doc.importPicture(slot, picture(std::to_string(slot) + ".png",
                                        testing::pngBytes(6, 4, 0xFF000000u + unsigned(slot))));
        e.alignment = 4;
        e.x = std::int16_t(-slot);
        e.width = 6;
        e.height = 4;
    };
    custom(doc.comboH.customPictures[0], 26);
    custom(doc.comboV.customPictures[4], 35);
    custom(doc.splitH.compCustomPictures[1], 37);
    custom(doc.splitH.candCustomPictures[0], 41);
    custom(doc.splitV.compCustomPictures[4], 50);
    custom(doc.splitV.candCustomPictures[3], 54);
    custom(doc.status.customPictures[3], 84);  // a later custom picture alone
    // Shows three status items and hides one, so the file records a mix of shown and hidden items
    // rather than only the default state.
    doc.setStatusItemShown(41, true);
    doc.setStatusItemShown(42, true);
    doc.setStatusItemShown(46, true);
    doc.setStatusItemShown(39, false);
    doc.importPicture(63, picture("mode.gif", testing::gifBytes(3)));
    doc.comboH.compText.colour = 0xFF102030;
    doc.comboH.candText.cnFontSize = 20;
    setFixedText(doc.comboH.candText.cnFont, u"微软雅黑");
    doc.comboV.header.stretch = {1, 5, 6, 7, 8};
    // applySkinInfo reports success with an empty string. The description spans two lines, so a
    // newline is stored in the header too.
    ASSERT_EQ(applySkinInfo(doc.header, {u"水墨江南", u"李白", u"libai@tang.com", u"一行\n二行"}),
              "");
    // The skin id is stored after the information is applied and is built from the same name and
    // author.
    storeDigest(doc.header.skinId, makeSkinId(u"水墨江南", u"李白"));
}

// Saves are always preceded by the information page's stamp, which signs the skin.
void sign(SkinDocument& doc) {
    // ASSERT_EQ inside a void helper only returns from this helper. A failed stamp marks the test
    // as failed, but the calling test keeps running.
    ASSERT_EQ(applySkinInfo(doc.header, {u"澜石", u"作者", u"a@b.com", u""}), "");
}

// Each test gets a fresh temporary folder, so the file names used below cannot clash between
// tests.
class SkinFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(SkinFileTest, NewSkinRoundTrip) {
    SkinDocument saved;
    sign(saved);
    std::filesystem::path path = folder / "new.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    // checkFile is a static check on the path alone and must accept what saveToFile has just
    // written.
    EXPECT_TRUE(SkinDocument::checkFile(path));

    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(path));
    // loadFromFile marks the document as opened from a file. The damage test later expects 0 for a
    // document whose open was refused or that was reset.
    EXPECT_EQ(opened.openedFromFile, 1);
    // The opened document is laid out before comparing, so the sections and payload it rebuilds
    // are compared with those produced when the skin was saved.
    opened.layOut();
    expectSameSections(opened, saved);
    EXPECT_EQ(payloadOf(opened), payloadOf(saved));
}

TEST_F(SkinFileTest, RichSkinRoundTripReproducesSectionsAndPictures) {
    SkinDocument saved;
    makeRichSkin(saved, folder);
    std::filesystem::path path = folder / "rich.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    // Saving fills header.animationMode. The opened document must report the same value in its own
    // animationMode field.
    EXPECT_EQ(saved.header.animationMode, 2);

    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(path));
    EXPECT_TRUE(sameBytes(opened.header, saved.header));
    EXPECT_EQ(opened.animationMode, 2);
    opened.layOut();
    expectSameSections(opened, saved);
    EXPECT_EQ(payloadOf(opened), payloadOf(saved));

    // Saving again without edits writes the same file.
    std::filesystem::path again = folder / "again.tdskn";
    // A second save of an unedited opened skin must be byte-identical. Layout and compression
    // therefore depend only on the document's contents and not on how it was created.
    ASSERT_TRUE(opened.saveToFile(again));
    EXPECT_EQ(testing::readFile(again), testing::readFile(path));

    // Pictures point into the opened file's data; the font cache comes from comboH.
    EXPECT_FALSE(opened.pictures[84].owned());
    EXPECT_TRUE(opened.picturePath(84).empty());
    EXPECT_EQ(opened.pictures[84].size(), saved.pictures[84].size());
    // The comboH composition colour was set to 0xFF102030. The font cache holds 0x102030, so the
    // top byte is not carried into colourSettings.
    EXPECT_EQ(opened.colourSettings[0].colour, 0x102030u);
    EXPECT_EQ(fixedText(opened.fontSettings[0].face), u"微软雅黑");
    // Entry 0 keeps size 16 because no font size was set for it. Entry 3 gets the 20 given to
    // comboH's candidate text, and entry 1 keeps its default face.
    EXPECT_EQ(opened.fontSettings[0].size, 16);
    EXPECT_EQ(opened.fontSettings[3].size, 20);
    EXPECT_EQ(fixedText(opened.fontSettings[1].face), u"宋体");
}

TEST_F(SkinFileTest, RestoreAfterOpenUsesTheFilesPictures) {
    SkinDocument saved;
    sign(saved);
    std::filesystem::path path = folder / "s.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(path));
    // Keeps the address of the file-backed bytes of slot 9, so the test can check that restoring
    // returns the very same bytes and not a copy of them.
    const std::uint8_t* fileBackground = opened.pictures[9].data();

    testing::writeFile(folder / "p.png", testing::pngBytes(2, 2));
    opened.importPicture(9, folder / "p.png");
    // Importing replaces slot 9 with the 2x2 PNG. Restoring must then point the slot back into the
    // opened file's data.
    opened.restorePicture(9);
    EXPECT_EQ(opened.pictures[9].data(), fileBackground);
    // Slot 70 belongs to a hidden item, so the file has no picture for it.
    opened.restorePicture(70);
    EXPECT_TRUE(opened.pictures[70].empty());
}

// Slot 10 is left out of the saved file while slot 9 has an imported background. On opening, slot
// 10 must share slot 9's bytes: same size and same address.
TEST_F(SkinFileTest, VerticalBackgroundFallsBackToTheHorizontalOne) {
    SkinDocument saved;
    sign(saved);
    testing::writeFile(folder / "bg.png", testing::pngBytes(40, 60));
    saved.importPicture(9, folder / "bg.png");
    saved.pictureIncluded[10] = 0;
    std::filesystem::path path = folder / "no10.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));

    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(path));
    ASSERT_EQ(opened.pictures[10].size(), saved.pictures[9].size());
    EXPECT_EQ(opened.pictures[10].data(), opened.pictures[9].data());
}

TEST_F(SkinFileTest, SavingReplacesTheFileWhole) {
    std::filesystem::path path = folder / "skin.tdskn";
    // The target already holds 100000 bytes. A smaller file after saving shows that it was
    // replaced whole and not overwritten in place.
    testing::writeFile(path, std::vector<std::uint8_t>(100000, 0xAB));
    SkinDocument doc;
    sign(doc);
    ASSERT_TRUE(doc.saveToFile(path));
    EXPECT_TRUE(SkinDocument::checkFile(path));
    EXPECT_LT(std::filesystem::file_size(path), 100000u);
    // Nothing is left behind beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    std::string why;
    // With a missing parent folder the save fails, and its reason names both the problem and the
    // folder.
    EXPECT_FALSE(doc.saveToFile(folder / "no-such-folder" / "x.tdskn", &why));
    EXPECT_NE(why.find("cannot create a file in"), std::string::npos) << why;
    EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
    // A plain file used as a parent folder must also make the save fail.
    testing::writeFile(folder / "file", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(doc.saveToFile(folder / "file" / "x.tdskn"));
    // A folder in the way of the target: the new file is written but cannot replace it.
    std::filesystem::create_directories(folder / "taken.tdskn" / "inside");
    why.clear();
    EXPECT_FALSE(doc.saveToFile(folder / "taken.tdskn", &why));
    EXPECT_NE(why.find("cannot replace the file"), std::string::npos) << why;
    // The failed replacement leaves the folder and its contents where they were.
    EXPECT_TRUE(std::filesystem::exists(folder / "taken.tdskn" / "inside"));
}

TEST_F(SkinFileTest, CheckFileRefusesWhatCannotBeEdited) {
    // checkFile refuses both a missing path and a folder, and loadFromFile returns false for a
    // missing file.
    EXPECT_FALSE(SkinDocument::checkFile(folder / "missing.tdskn"));
    EXPECT_FALSE(SkinDocument::checkFile(folder.path()));
    SkinDocument doc;
    EXPECT_FALSE(doc.loadFromFile(folder / "missing.tdskn"));
}

// --- Damaged files -------------------------------------------------------------------------

std::vector<std::uint8_t> fileBytes(const SkinFileHeader& header,
                                    std::span<const std::uint8_t> payload) {
    // compressBound gives the worst-case compressed size, so compress cannot run out of room. The
    // file is then cut back to the header plus the size compress actually wrote.
    uLongf size = compressBound(uLong(payload.size()));
    std::vector<std::uint8_t> file(kSkinHeaderSize + size);
    std::memcpy(file.data(), &header, sizeof header);
    EXPECT_EQ(compress(file.data() + kSkinHeaderSize, &size, payload.data(), uLong(payload.size())),
              Z_OK);
    file.resize(kSkinHeaderSize + size);
    return file;
}

// The parts of a payload that the damage cases change.
struct PayloadParts {
    // The case edits this payload in place; the header is read only for its entryCount.
    std::vector<std::uint8_t>& payload;
    const SkinFileHeader& header;

    // Directory entries are 12 bytes each and start at payload byte 0, so entry 3 begins at byte
    // 36.
    std::size_t entryAt(int index) const { return 12 * std::size_t(index); }
    // Offset of the top-directory entry with the given id.
    std::size_t entryOf(int id) const {
        for (int i = 0; i < header.entryCount; ++i) {
            DirEntry e = get<DirEntry>(entryAt(i));
            if (e.id == id) {
                return entryAt(i);
            }
        }
        ADD_FAILURE() << "no entry " << id;
        return 0;
    }
    // Section offsets in the directory count from the end of the directory. With 10 entries and an
    // offset of 100, the section starts at payload byte 120 + 100 = 220.
    std::size_t sectionStart(int id) const {
        return 12 * std::size_t(header.entryCount) + get<DirEntry>(entryOf(id)).offset;
    }
    // get and set go through memcpy, so fields can be read and written at any byte position
    // regardless of alignment. Neither one checks bounds.
    template <typename T>
    T get(std::size_t at) const {
        T value;
        std::memcpy(&value, payload.data() + at, sizeof value);
        return value;
    }
    template <typename T>
    void set(std::size_t at, T value) {
        std::memcpy(payload.data() + at, &value, sizeof value);
    }
};

// Each case sets one of the two damage functions. reason is a piece of text that must appear in
// the refusal, or empty when the damaged file must still open.
struct DamageCase {
    const char* what;
    // Changes the finished file.
    std::function<void(std::vector<std::uint8_t>&)> damageFile;
    // Or changes the header and payload before they are compressed.
    std::function<void(SkinFileHeader&, PayloadParts)> damagePayload;
    const char* reason;  // empty: the file opens
};

// The header sits at the start of the file. It is copied out, changed and copied back, so each
// case can edit named fields instead of offsets.
void setHeader(std::vector<std::uint8_t>& file,
               const std::function<void(SkinFileHeader&)>& change) {
    SkinFileHeader header;
    std::memcpy(&header, file.data(), sizeof header);
    change(header);
    std::memcpy(file.data(), &header, sizeof header);
}

std::vector<DamageCase> damageCases() {
    // The new size is capped at the current length, so truncateTo never grows a file.
    auto truncateTo = [](std::size_t size) {
        return [size](std::vector<std::uint8_t>& f) { f.resize(std::min(size, f.size())); };
    };
    // Turns a header edit into a file edit so that it can fill a case's damageFile.
    auto header = [](std::function<void(SkinFileHeader&)> change) {
        return [change](std::vector<std::uint8_t>& f) { setHeader(f, change); };
    };
    using P = PayloadParts;
    // In a 12-byte directory entry, the id is a 16-bit field at byte 0, the offset is at byte 4
    // and the size is at byte 8, as the cases below use them.
    constexpr std::size_t kEntryOffset = 4, kEntrySize = 8;
    // Several cases are expected to open: trailing bytes after the stream, format version 3, a
    // changed e-mail, a payloadSize one over the real size or at the largest allowed, an unknown
    // entry id, and missing split sections. The other cases expect the reason text that follows
    // them.
    return {
        {"empty file", truncateTo(0), {}, "bytes long"},
        {"header only", truncateTo(656), {}, "bytes long"},
        {"one byte of stream", truncateTo(657), {}, "zlib stream"},
        {"stream cut in half",
         [](auto& f) { f.resize(656 + (f.size() - 656) / 2); },
         {},
         "ends early"},
        {"stream one byte short", [](auto& f) { f.pop_back(); }, {}, "zlib stream"},
        {"damaged stream",
         [](auto& f) {
             // Flips bits in two adjacent bytes in the middle of the file, so zlib itself must
             // reject the stream.
             f[f.size() / 2] ^= 0x5A;
             f[f.size() / 2 + 1] ^= 0xA5;
         },
         {},
         "zlib stream"},
        {"bytes after the stream", [](auto& f) { f.insert(f.end(), 100, 7); }, {}, ""},
        {"wrong magic", header([](auto& h) { h.magic = 0x0815B507; }), {}, "magic is 0x0815B507"},
        {"format version 0", header([](auto& h) { h.formatVersion = 0; }), {}, "formatVersion 0"},
        {"format version 1",
         header([](auto& h) { h.formatVersion = 1; }),
         {},
         "formatVersion 1 is below 2"},
        {"format version 3", header([](auto& h) { h.formatVersion = 3; }), {}, ""},
        {"upper-case signature",
         header([](auto& h) {
             // Upper-casing every character of the signature must make the check fail, so the
             // signature is compared with case taken into account.
             for (char& c : h.signature)
                 c = char(std::toupper(static_cast<unsigned char>(c)));
         }),
         {},
         "signature"},
        {"name changed", header([](auto& h) { h.name[0] = u'山'; }), {}, "signature"},
        {"author changed", header([](auto& h) { h.author[1] = u'黑'; }), {}, "signature"},
        {"date changed", header([](auto& h) { h.date[0] = u'1'; }), {}, "signature"},
        {"e-mail changed", header([](auto& h) { h.email[0] = u'x'; }), {}, ""},
        {"absurd payloadSize",
         header([](auto& h) { h.payloadSize = 0xFFFFFFFF; }),
         {},
         "larger than the limit"},
        {"payloadSize just over the limit",
         header([](auto& h) { h.payloadSize = (256u << 20) + 1; }),
         {},
         "limit"},
        {"payloadSize one short",
         header([](auto& h) { h.payloadSize -= 1; }),
         {},
         "more than payloadSize"},
        {"payloadSize one over", header([](auto& h) { h.payloadSize += 1; }), {}, ""},
        {"payloadSize the largest allowed", header([](auto& h) { h.payloadSize = 256u << 20; }),
         {}, ""},
        {"entryCount beyond the payload",
         header([](auto& h) { h.entryCount = 0xFFFF; }),
         {},
         "does not fit"},
        {"no entries", {}, [](SkinFileHeader& h, P) { h.entryCount = 0; }, "section 0 is missing"},
        {"entry past the data",
         {},
         [](SkinFileHeader&, P p) {
             // Points entry 8 at 0x7FFFFFFF, far beyond any payload, so the reader must reject the
             // entry by number.
             p.set<std::uint32_t>(p.entryAt(8) + kEntryOffset, 0x7FFFFFFF);
         },
         "directory entry 8"},
        {"entry wrapping around",
         {},
         [](SkinFileHeader&, P p) {
             // An offset of 0xFFFFFFF0 plus a size of 0x20 is 0x100000010. In 32-bit arithmetic
             // this wraps to 0x10, which would look in range, so the end must be computed without
             // wrapping.
             p.set<std::uint32_t>(p.entryAt(3) + kEntryOffset, 0xFFFFFFF0);
             p.set<std::uint32_t>(p.entryAt(3) + kEntrySize, 0x20);
         },
         "directory entry 3"},
        {"last picture one byte too long",
         {},
         [](SkinFileHeader& h, P p) {
             // Lengthens the last directory entry by one byte. Given that this entry's bytes end
             // where the payload ends, the entry now reaches one byte past it.
             std::size_t last = p.entryAt(h.entryCount - 1) + kEntrySize;
             p.set<std::uint32_t>(last, p.get<std::uint32_t>(last) + 1);
         },
         "points to bytes"},
        {"entry with an id past 101",
         {},
         [](SkinFileHeader&, P p) { p.set<std::uint16_t>(p.entryAt(9), 400); },
         ""},
        {"section 0 missing",
         {},
         [](SkinFileHeader&, P p) { p.set<std::uint16_t>(p.entryOf(0), 120); },
         "section 0 is missing"},
        {"section 6 missing",
         {},
         [](SkinFileHeader&, P p) { p.set<std::uint16_t>(p.entryOf(6), 120); },
         "section 6 is missing"},
        {"split sections missing",
         {},
         [](SkinFileHeader&, P p) {
             // Renaming ids 2 and 3 makes both split sections look absent, and the file must still
             // open without them.
             p.set<std::uint16_t>(p.entryOf(2), 200);
             p.set<std::uint16_t>(p.entryOf(3), 201);
         },
         ""},
        {"too many window elements",
         {},
         [](SkinFileHeader&, P p) { p.set<std::int32_t>(p.sectionStart(0) + 44, 12); },
         "element count 12 is outside 0..11"},
        {"negative window element count",
         {},
         [](SkinFileHeader&, P p) { p.set<std::int32_t>(p.sectionStart(1) + 44, -1); },
         "element count -1"},
        {"window section cut short",
         {},
         [](SkinFileHeader&, P p) {
             // Shrinks section 0 to 48 + 12 * 8 + 300 = 444 bytes. The reason is expected to name
             // section 0 and its payload offset.
             p.set<std::uint32_t>(p.entryOf(0) + kEntrySize, 48 + 12 * 8 + 300);
         },
         "section 0 at payload offset"},
        {"element outside its section",
         {},
         [](SkinFileHeader&, P p) {
             // The element table starts at section byte 48. This sets the first element's offset
             // field to 5000, which lies outside the section.
             p.set<std::uint32_t>(p.sectionStart(0) + 48 + kEntryOffset, 5000);
         },
         "element 0 (id 3) points to bytes 5000"},
        {"element count larger than the section",
         {},
         [](SkinFileHeader&, P p) { p.set<std::int32_t>(p.sectionStart(6) + 32, 17); },
         "section 6"},
        {"too many status elements",
         {},
         [](SkinFileHeader&, P p) { p.set<std::int32_t>(p.sectionStart(6) + 32, 18); },
         "element count 18 is outside 0..17"},
        {"negative split count",
         {},
         [](SkinFileHeader&, P p) { p.set<std::int32_t>(p.sectionStart(2) + 36, -3); },
         "negative element count"},
        {"too many split elements",
         {},
         [](SkinFileHeader&, P p) { p.set<std::int32_t>(p.sectionStart(3) + 76, 14); },
         "outside 0..15"},
        // From the skin file fuzzer: the sum of the two counts overflowed an int.
        {"split element counts whose sum is past 2^31",
         {},
         [](SkinFileHeader&, P p) {
             // 1882222359 + 1729505321 = 3611727680, which is more than 2147483647. The expected
             // reason shows the full sum, so the two counts must be added without overflowing an
             // int.
             p.set<std::int32_t>(p.sectionStart(3) + 36, 1882222359);
             p.set<std::int32_t>(p.sectionStart(3) + 76, 1729505321);
         },
         "element count 3611727680 is outside 0..15"},
        {"status section cut short",
         {},
         [](SkinFileHeader&, P p) { p.set<std::uint32_t>(p.entryOf(6) + kEntrySize, 40); },
         "section 6"},
        {"cloud section too small",
         {},
         [](SkinFileHeader&, P p) { p.set<std::uint32_t>(p.entryOf(5) + kEntrySize, 4); },
         "cloud pictures needs bytes 0..24"},
    };
}

TEST_F(SkinFileTest, DamagedFilesAreRefusedWithTheirReason) {
    SkinDocument rich;
    makeRichSkin(rich, folder);
    ASSERT_TRUE(rich.saveToFile(folder / "rich.tdskn"));
    const std::vector<std::uint8_t> good = testing::readFile(folder / "rich.tdskn");
    const std::vector<std::uint8_t> goodPayload = payloadOf(rich);

    SkinDocument target;
    // The target holds an edit before every attempt. After each refused open its payload must
    // still match this state, and an open that is refused must leave it untouched.
    target.comboH.compText.marginLeft = 42;  // an edit that a refused open must keep
    target.layOut();
    const std::vector<std::uint8_t> targetPayload = payloadOf(target);

    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file = good;
        if (c.damagePayload) {
            // PayloadParts reads entryCount from rich.header, not from this copy. Entry lookups
            // therefore see the original directory even in cases that change the copy's
            // entryCount.
            SkinFileHeader header = rich.header;
            std::vector<std::uint8_t> payload = goodPayload;
            c.damagePayload(header, PayloadParts{payload, rich.header});
            // payloadSize is set to follow the edited payload, so only the intended damage differs
            // from a valid file.
            header.payloadSize = std::uint32_t(payload.size());
            // With no entries, the payload is emptied and its size set to 0, giving a file that
            // has a header and an empty stream.
            if (header.entryCount == 0) {
                payload.clear();
                header.payloadSize = 0;
            }
            file = fileBytes(header, payload);
        } else {
            c.damageFile(file);
        }
        std::string why;
        // Opening the bytes directly and loading them from a file must agree on the outcome.
        bool opens = openSkinFile(file, &why).has_value();
        std::filesystem::path path = folder / "damaged.tdskn";
        testing::writeFile(path, file);
        EXPECT_EQ(target.loadFromFile(path), opens);
        // A case that opens replaces the target's contents, so the target is reset and the edit
        // applied again. This lets the check after the branch hold for every case.
        if (*c.reason == '\0') {
            EXPECT_TRUE(opens) << why;
            target.resetToNewSkin();
            target.comboH.compText.marginLeft = 42;
        } else {
            EXPECT_FALSE(opens);
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
        target.layOut();
        // Whether the open succeeded or was refused, the target ends each case with the payload it
        // had before the loop and is not marked as opened from a file.
        EXPECT_EQ(payloadOf(target), targetPayload);
        EXPECT_EQ(target.openedFromFile, 0);
    }
}

TEST_F(SkinFileTest, APayloadSizeBeyondTheStreamTakesTheBytesItInflatesTo) {
    SkinDocument saved;
    makeRichSkin(saved, folder);
    const std::filesystem::path path = folder / "rich.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    std::vector<std::uint8_t> file = testing::readFile(path);
    // The header now states 4096 more bytes than the stream inflates to. The file still opens, and
    // its payload is exactly the bytes that were inflated, with no padding.
    setHeader(file, [](SkinFileHeader& h) { h.payloadSize += 4096; });
    testing::writeFile(path, file);

    std::string why;
    std::optional<OpenedSkinFile> opened = openSkinFile(file, &why);
    ASSERT_TRUE(opened) << why;
    EXPECT_EQ(*opened->contents.payload, payloadOf(saved));
    SkinDocument doc;
    ASSERT_TRUE(doc.loadFromFile(path));
    doc.layOut();
    expectSameSections(doc, saved);
    EXPECT_EQ(payloadOf(doc), payloadOf(saved));
}

// From the skin file fuzzer, which spent most of its time here: a small file whose header states
// the largest payload allowed had all 256 MB taken and cleared before its stream was inflated.
TEST_F(SkinFileTest, APayloadSizeFarBeyondTheStreamTakesNoMemoryTheStreamCannotFill) {
    SkinDocument saved;
    sign(saved);
    const std::filesystem::path path = folder / "new.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    std::vector<std::uint8_t> file = testing::readFile(path);
    // The header states kMaxPayloadSize while the stream holds only a new skin's payload.
    setHeader(file, [](SkinFileHeader& h) { h.payloadSize = kMaxPayloadSize; });

    // The peak is reset just before opening, so the difference measured afterwards counts only
    // what opening took.
    ASSERT_TRUE(testing::resetPeakResidentMemory());
    const std::size_t before = testing::peakResidentMemory();
    std::string why;
    const std::optional<OpenedSkinFile> opened = openSkinFile(file, &why);
    ASSERT_TRUE(opened) << why;
    // Opening may raise the peak by less than 16 MiB, far below the size the header states.
    EXPECT_LT(testing::peakResidentMemory() - before, std::size_t(16) << 20);
    EXPECT_EQ(*opened->contents.payload, payloadOf(saved));
}

// A payload that deflates far better than pictures do fills the first guess at its size and is
// inflated again with the room its header states.
TEST_F(SkinFileTest, AStreamThatInflatesFarBeyondItsLengthOpensWhole) {
    SkinDocument saved;
    sign(saved);
    // Four MiB of zero bytes deflates to a tiny stream. The assertion below requires the file to
    // be less than a hundredth of the payload's size.
    saved.pictures[9].adopt(std::vector<std::uint8_t>(std::size_t(4) << 20, 0));
    saved.pictureIncluded[9] = 1;
    const std::filesystem::path path = folder / "flat.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    const std::vector<std::uint8_t> file = testing::readFile(path);
    ASSERT_LT(file.size() * 100, saved.payload().size());

    std::string why;
    const std::optional<OpenedSkinFile> opened = openSkinFile(file, &why);
    ASSERT_TRUE(opened) << why;
    EXPECT_EQ(*opened->contents.payload, payloadOf(saved));
}

TEST_F(SkinFileTest, TextsTypedAfterTheStampAreReadOnlyWhenTheSignatureIsSkipped) {
    SkinDocument saved;
    makeRichSkin(saved, folder);
    // The name is changed after makeRichSkin has stamped the skin, so the stored signature no
    // longer matches the header.
    setFixedText(saved.header.name, u"未保存的名字");
    const std::filesystem::path path = folder / "typed.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    SkinDocument opened;
    EXPECT_FALSE(opened.loadFromFile(path));
    std::string why;
    EXPECT_FALSE(openSkinFile(path, &why));
    // The reason gives the signature's file offset, 560.
    EXPECT_EQ(why, "signature does not match the name, author and date (file offset 560)");
    // SignatureCheck::Skipped opens the same file, and the typed name and the full payload come
    // through as they were saved.
    std::optional<OpenedSkinFile> skipped = openSkinFile(path, &why, SignatureCheck::Skipped);
    ASSERT_TRUE(skipped) << why;
    EXPECT_EQ(fixedText(skipped->contents.header.name), u"未保存的名字");
    EXPECT_EQ(*skipped->contents.payload, payloadOf(saved));
    // Skipping the signature skips nothing else.
    SkinFileHeader header = saved.header;
    header.magic = 1;
    testing::writeFile(path, fileBytes(header, saved.payload()));
    EXPECT_FALSE(openSkinFile(path, &why, SignatureCheck::Skipped));
    // The magic check still applies when the signature check is skipped, and its reason shows both
    // values and file offset 0.
    EXPECT_EQ(why, "magic is 0x00000001, not 0x0815B506 (file offset 0)");
}

TEST_F(SkinFileTest, OpeningCountsItsBytesAndStopsWhenCancelled) {
    SkinDocument saved;
    makeRichSkin(saved, folder);
    const std::filesystem::path path = folder / "rich.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    struct Case {
        const char* what;
        bool cancelled;
        bool opens;
    };
    // The same file is opened once with fresh progress and once with progress that was cancelled
    // before the open began.
    for (const Case c : {Case{"left to run", false, true}, Case{"cancelled", true, false}}) {
        SCOPED_TRACE(c.what);
        WorkProgress progress;
        if (c.cancelled) {
            progress.cancel();
        }
        std::string why;
        std::optional<OpenedSkinFile> opened = openSkinFile(path, &why, SignatureCheck::Required, &progress);
        EXPECT_EQ(opened.has_value(), c.opens);
        // A cancelled open returns nothing and leaves why empty. The progress ends at 1.0 after a
        // finished open and at 0.0 after a cancelled one.
        EXPECT_EQ(why, "");
        EXPECT_EQ(progress.fraction(), c.opens ? 1.0 : 0.0);
        if (c.opens) {
            EXPECT_EQ(*opened->contents.payload, payloadOf(saved));
        }
    }
}

TEST_F(SkinFileTest, FcitxSettingsAreKeptBehindThePictures) {
    SkinDocument saved;
    sign(saved);
    const std::filesystem::path background = folder / "bg.png";
    testing::writeFile(background, testing::photoPngBytes(40, 20, 3));
    saved.importPicture(9, background);
    // The layout with only the background fixes the payload that the last check compares against.
    saved.layOut();
    const std::vector<std::uint8_t> without = payloadOf(saved);

    // Added after a layout that put the pictures in place: they move behind the longer directory.
    saved.fcitxSettings = someFcitxSettings();
    const std::filesystem::path path = folder / "kept.tdskn";
    ASSERT_TRUE(saved.saveToFile(path));
    std::string why;
    std::optional<OpenedSkinFile> file = openSkinFile(path, &why);
    ASSERT_TRUE(file) << why;
    ASSERT_TRUE(file->contents.fcitxSettings);
    // After the move, slot 9's entry still has the picture's size and its bytes equal the imported
    // picture.
    EXPECT_EQ(file->contents.entries[9].size, saved.pictures[9].size());
    const std::span<const std::uint8_t> picture = file->contents.item(9);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), saved.pictures[9].data()));
    EXPECT_EQ(file->fcitxSettings, saved.fcitxSettings);

    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(path));
    // Loading restores the same settings, and laying out again reproduces the saved payload.
    EXPECT_EQ(opened.fcitxSettings, saved.fcitxSettings);
    opened.layOut();
    EXPECT_EQ(payloadOf(opened), payloadOf(saved));

    // Without settings the payload is the one of a skin that never had them.
    opened.fcitxSettings = FcitxSettings();
    opened.layOut();
    EXPECT_EQ(payloadOf(opened), without);
}

TEST_F(SkinFileTest, BrokenFcitxSettingsAreRefusedWithTheReason) {
    SkinDocument saved;
    sign(saved);
    saved.fcitxSettings = someFcitxSettings();
    saved.layOut();
    std::vector<std::uint8_t> payload = payloadOf(saved);
    // The settings' magic, at the start of the last entry's bytes.
    DirEntry last;
    // The settings are expected to be the last top-level entry, which is read from the directory
    // at payload byte 12 * (topCount - 1).
    std::memcpy(&last, payload.data() + 12 * (saved.topCount - 1), sizeof last);
    ASSERT_EQ(last.id, kFcitxSettingsId);
    // The settings' bytes start after the directory, at 12 * topCount plus the entry's offset.
    // Only their first byte is overwritten.
    payload[12 * saved.topCount + last.offset] = 'X';
    SkinFileContents contents;
    contents.header = saved.header;
    contents.payload = std::make_shared<const std::vector<std::uint8_t>>(payload);
    // The directory is intact, so indexing the payload succeeds and only restoring the settings
    // fails, with a reason that names them.
    ASSERT_TRUE(indexSkinPayload(contents, nullptr));
    FcitxSettings settings;
    std::string why;
    EXPECT_FALSE(restoreFcitxSettings(contents, settings, &why));
    EXPECT_NE(why.find("Fcitx 5 settings"), std::string::npos) << why;
}

}  // namespace
}  // namespace tandel
