/*
 * Tests SkinDocument: the defaults of a new skin, the payload that layOut builds from it, and how
 * imports, clears, restores and switches decide which elements and pictures take part. The helpers
 * read the payload directly. It starts with a top directory of 12-byte entries, and each entry's
 * offset counts from the end of that directory into the sections, which lie back to back, and then
 * the pictures. Most tests change the document and call layOut before they read the payload.
 */
#include "SkinDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>

#include "BuiltInPictures.h"
#include "Md5.h"
#include "Pictures.h"
#include "SkinDate.h"
#include "TestFiles.h"
#include "TextCodec.h"

namespace tandel {
namespace {

using testing::TemporaryFolder;

// The payload's top directory.
std::vector<DirEntry> topDirectory(const SkinDocument& doc) {
    // Copies entryCount entries of 12 bytes each from the payload's start; the helpers below rely
    // on DirEntry being exactly those 12 bytes.
    std::vector<DirEntry> entries(doc.header.entryCount);
    std::memcpy(entries.data(), doc.payload().data(), 12 * entries.size());
    return entries;
}

std::vector<int> pictureSlotsInPayload(const SkinDocument& doc) {
    std::vector<int> slots;
    for (const DirEntry& e : topDirectory(doc)) {
        // Keeps directory order, so the result also shows the order the pictures were written in.
        if (e.type == kPictureEntry) {
            slots.push_back(e.id);
        }
    }
    return slots;
}

// Ids of a section's element directory in the payload.
std::vector<int> elementIds(const SkinDocument& doc, int sectionId) {
    for (const DirEntry& e : topDirectory(doc)) {
        if (e.id != sectionId || e.type != kSectionEntry) {
            continue;
        }
        // The section's bytes start after the whole top directory, at the entry's offset.
        const std::uint8_t* section = doc.payload().data() + 12 * doc.header.entryCount + e.offset;
        std::int32_t count = 0;
        std::size_t headerSize = 0;
        // Section ids up to kComboVId use a WindowHeader and those up to kSplitVId a SplitHeader,
        // with the rest using a StatusHeader; these tests rely on the ids sorting that way.
        if (sectionId <= kComboVId) {
            std::memcpy(&count, section + offsetof(WindowHeader, elementCount), 4);
            headerSize = sizeof(WindowHeader);
        } else if (sectionId <= kSplitVId) {
            SplitHeader h;
            std::memcpy(&h, section, sizeof h);
            // A split section lists both panes' elements in one directory: 2 composition elements
            // and 3 candidate elements give 5 ids.
            count = h.compElementCount + h.candElementCount;
            headerSize = sizeof(SplitHeader);
        } else {
            std::memcpy(&count, section + offsetof(StatusHeader, elementCount), 4);
            headerSize = sizeof(StatusHeader);
        }
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            DirEntry element;
            // Element entries follow the header at 12 bytes each.
            std::memcpy(&element, section + headerSize + 12 * std::size_t(i), sizeof element);
            ids.push_back(element.id);
        }
        return ids;
    }
    // A payload with no section of that id gives an empty list.
    return {};
}

std::filesystem::path writePicture(const TemporaryFolder& folder, const std::string& name,
                                   const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path path = folder / name;
    testing::writeFile(path, bytes);
    return path;
}

TEST(SkinDocument, NewSkinHeaderAndFontCache) {
    SkinDocument doc;
    EXPECT_EQ(doc.header.magic, kSkinMagic);
    EXPECT_EQ(doc.header.revision, 1);
    EXPECT_EQ(doc.header.formatVersion, 2);
    EXPECT_EQ(doc.header.animationMode, 1);
    EXPECT_EQ(fixedText(doc.header.name), u"澜石输入法");
    EXPECT_EQ(fixedText(doc.header.author), u"Author");
    EXPECT_EQ(utf16ToUtf8(fixedText(doc.header.date)), makeDateString());
    // The year has four digits and the month and day have no leading zeros, as
    // formatSkinDate(2014, 3, 7) gives 2014-3-7.
    EXPECT_TRUE(std::regex_match(makeDateString(), std::regex(R"(\d{4}-[1-9]\d?-[1-9]\d?)")));
    EXPECT_EQ(formatSkinDate(2014, 3, 7), "2014-3-7");
    EXPECT_EQ(formatSkinDate(2026, 12, 11), "2026-12-11");
    EXPECT_EQ(fixedText(doc.header.email), u"");
    EXPECT_EQ(fixedText(doc.header.description), u"");
    EXPECT_EQ(doc.openedFromFile, 0);
    EXPECT_EQ(doc.animationMode, 1);

    EXPECT_EQ(fixedText(doc.fontSettings[0].face), u"宋体");
    EXPECT_EQ(doc.fontSettings[0].size, 16);
    EXPECT_EQ(fixedText(doc.fontSettings[1].face), u"Arial");
    EXPECT_EQ(doc.fontSettings[1].index, 1);
    EXPECT_EQ(fixedText(doc.fontSettings[3].face), u"宋体");
    EXPECT_EQ(doc.fontSettings[3].index, 3);
    // Font setting 2 is left with size 0, unlike entries 0, 1 and 3.
    EXPECT_EQ(doc.fontSettings[2].size, 0);
    const std::uint32_t colours[] = {0xC76B1A, 0xE8863E, 0xE47A1C, 0x1434DE};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.colourSettings[i].index, i);
        EXPECT_EQ(doc.colourSettings[i].colour, colours[i]);
    }
}

TEST(SkinDocument, NewSkinWindowSections) {
    SkinDocument doc;
    struct Value {
        const char* what;
        long long actual;
        long long expected;
    };
    // Pairs of small values are packed as a * 100 + b so that each pair takes one row: splitH
    // backgrounds 11 and 12 give 1112, and a 6 x 10 button gives 610.
    const Value values[] = {
        {"comboH offsetY", doc.comboH.header.offsetY, 5},
        {"comboH stretch bottom", doc.comboH.header.stretch.bottom, 7},
        {"comboV stretch top", doc.comboV.header.stretch.top, 4},
        {"comboH cursor colour", doc.comboH.header.cursorColour, 0xFFE8863E},
        {"comboH focus colour", doc.comboH.header.focusColour, 0xFF1434DE},
        {"comboV aux colour", doc.comboV.header.auxColour, 0xFFBEBEBE},
        {"comboH background", doc.comboH.header.backgroundPicture, 9},
        {"comboV background", doc.comboV.header.backgroundPicture, 10},
        {"splitH backgrounds",
         doc.splitH.header.compBackgroundPicture * 100 + doc.splitH.header.candBackgroundPicture,
         1112},
        {"splitV backgrounds",
         doc.splitV.header.compBackgroundPicture * 100 + doc.splitV.header.candBackgroundPicture,
         1314},
        {"splitV cand stretch left", doc.splitV.header.candStretch.left, 4},
        {"comboH compText right margin", doc.comboH.compText.marginRight, 70},
        {"comboV candText bottom margin", doc.comboV.candText.marginBottom, 25},
        {"comboV candText right margin", doc.comboV.candText.marginRight, 50},
        {"splitH compText bottom margin", doc.splitH.compText.marginBottom, 10},
        {"splitH compText right margin", doc.splitH.compText.marginRight, 120},
        {"splitH candText top margin", doc.splitH.candText.marginTop, 7},
        {"splitV candText right margin", doc.splitV.candText.marginRight, 70},
        {"compText colour", doc.splitV.compText.colour, 0xFFC76B1A},
        {"candText colour", doc.comboH.candText.colour, 0xFFE47A1C},
        {"candText size", doc.comboH.candText.enFontSize, 16},
        {"comboH next alignment", doc.comboH.nextPageButton.alignment, 8},
        {"comboH next x", doc.comboH.nextPageButton.x, 17},
        {"comboH prev x", doc.comboH.prevPageButton.x, 31},
        {"comboH prev y", doc.comboH.prevPageButton.y, 25},
        {"comboV next alignment", doc.comboV.nextPageButton.alignment, 6},
        {"comboV prev x", doc.comboV.prevPageButton.x, 12},
        {"splitH next alignment", doc.splitH.nextPageButton.alignment, 2},
        {"splitH prev x", doc.splitH.prevPageButton.x, 30},
        {"splitH next y", doc.splitH.nextPageButton.y, 11},
        {"splitV next x", doc.splitV.nextPageButton.x, 26},
        {"button size", doc.splitV.prevPageButton.width * 100 + doc.splitV.prevPageButton.height,
         610},
        {"prev picture", doc.comboV.prevPageButton.picture, 17},
        {"split line colour", doc.comboH.splitLine.colour, 0xFFF8ECDB},
        {"comboH toolbox alignment", doc.comboH.toolbox.alignment, 2},
        {"splitH toolbox x", doc.splitH.toolbox.x, 55},
        {"splitV toolbox size", doc.splitV.toolbox.width * 100 + doc.splitV.toolbox.height, 1010},
        {"custom picture alignment", doc.splitV.candCustomPictures[4].alignment, 8},
    };
    for (const Value& v : values) {
        EXPECT_EQ(v.actual, v.expected) << v.what;
    }
    EXPECT_EQ(fixedText(doc.comboH.compText.cnFont), u"宋体");
    EXPECT_EQ(fixedText(doc.comboH.compText.enFont), u"Arial");
    EXPECT_EQ(fixedText(doc.comboH.candText.enFont), u"宋体");
    EXPECT_EQ(fixedText(doc.splitH.nextPageButton.tooltip), u"帮助");
    // Cloud pictures use slots 19 to 23 and leave the sixth value at -1.
    const CloudPictures cloud = {{19, 20, 21, 22, 23, -1}};
    EXPECT_EQ(std::memcmp(&doc.cloudPictures, &cloud, sizeof cloud), 0);
}

TEST(SkinDocument, NewSkinStatusSection) {
    SkinDocument doc;
    EXPECT_EQ(doc.status.header.stretch.left, 35);
    EXPECT_EQ(doc.status.header.stretch.right, 4);
    EXPECT_EQ(doc.status.header.width, 128);
    EXPECT_EQ(doc.status.header.height, 27);
    EXPECT_EQ(doc.status.header.backgroundPicture, 61);
    struct Item {
        int id;
        PlacementHead head;
    };
    const Item items[] = {
        {38, {0, 32, 2, 22, 22}},  {39, {0, 55, 2, 22, 22}}, {40, {0, 78, 2, 22, 22}},
        {41, {0, 71, 0, 22, 24}},  {42, {0, 32, 2, 22, 22}}, {43, {0, 101, 2, 22, 22}},
        {45, {0, 101, 2, 22, 22}}, {46, {0, 32, 2, 22, 22}}, {48, {0, 101, 2, 22, 22}},
    };
    for (const Item& item : items) {
        // head(id) gives an item's placement head or nothing, and the comparison runs over its raw
        // bytes.
        std::optional<PlacementHead> head = doc.status.head(item.id);
        ASSERT_TRUE(head) << item.id;
        EXPECT_EQ(std::memcmp(&*head, &item.head, sizeof item.head), 0) << item.id;
    }
    EXPECT_EQ(doc.status.modeSwitch.stateCount, 3);
    EXPECT_EQ(doc.status.modeSwitch.pictures[2], 64);
    EXPECT_EQ(doc.status.scriptSwitch.stateCount, 2);
    EXPECT_EQ(doc.status.scriptSwitch.pictures[1], 78);
    EXPECT_EQ(doc.status.softKeyboard.picture, 69);
    EXPECT_EQ(fixedText(doc.status.settings.tooltip), u"帮助");
    // statusItemShown is indexed by id - 38 over ids 38 to 54; a new skin shows only items 38, 39,
    // 40 and 48.
    for (int id = 38; id <= 54; ++id) {
        bool shown = id == 38 || id == 39 || id == 40 || id == 48;
        EXPECT_EQ(doc.statusItemShown[id - 38], shown ? 1 : 0) << id;
    }
    EXPECT_EQ(doc.statusDirectoryTemplate[10].id, 48);
    EXPECT_EQ(doc.statusDirectoryTemplate[10].offset, 972u - 84u);
}

TEST(SkinDocument, NewSkinPayload) {
    SkinDocument doc;
    std::vector<DirEntry> top = topDirectory(doc);
    ASSERT_GE(top.size(), 6u);
    // Sections first, in the writer's order, back to back.
    const int sectionIds[] = {0, 1, 2, 3, 6, 5};
    // The status section is a 36-byte header and four 12-byte element entries for items 38, 39, 40
    // and 48, followed by the items' data.
    const std::uint32_t sectionSizes[] = {576, 576, 608, 608, 36 + 12 * 4 + 3 * 92 + 84, 24};
    std::uint32_t offset = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(top[i].id, sectionIds[i]);
        EXPECT_EQ(top[i].type, kSectionEntry);
        EXPECT_EQ(top[i].offset, offset);
        EXPECT_EQ(top[i].size, sectionSizes[i]);
        // Each section starts where the previous one ends, so after the loop offset is the total
        // size of all sections.
        offset += top[i].size;
    }
    // Then every picture with a built-in default that takes part, in slot order.
    std::vector<int> expected = {9,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21,
                                 22, 23, 61, 62, 63, 64, 65, 66, 67, 68, 79};
    EXPECT_EQ(pictureSlotsInPayload(doc), expected);
    // Pictures come after the sections, so the entries from top[6] onward are all pictures.
    for (std::size_t i = 6; i < top.size(); ++i) {
        EXPECT_EQ(top[i].offset, offset);
        std::span<const std::uint8_t> builtIn = builtInPicture(top[i].id);
        ASSERT_EQ(top[i].size, builtIn.size());
        // The picture's bytes sit after the directory at its offset and must be the built-in
        // picture itself.
        EXPECT_EQ(std::memcmp(doc.payload().data() + 12 * top.size() + offset, builtIn.data(),
                              builtIn.size()),
                  0);
        offset += top[i].size;
    }
    EXPECT_EQ(doc.header.entryCount, top.size());
    // payloadSize covers the directory at 12 bytes per entry, plus every section and picture.
    EXPECT_EQ(doc.header.payloadSize, 12 * top.size() + offset);
    EXPECT_EQ(doc.payload().size(), doc.header.payloadSize);

    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1}));
    EXPECT_EQ(elementIds(doc, 2), (std::vector<int>{12, 19, 20, 21}));
    // These are the element ids a new skin has in each section; section 6's list is its four shown
    // status items.
    EXPECT_EQ(elementIds(doc, 6), (std::vector<int>{38, 39, 40, 48}));
}

// The pictures' bytes as the payload holds them, by slot.
std::map<int, std::vector<std::uint8_t>> picturesInPayload(const SkinDocument& doc) {
    std::map<int, std::vector<std::uint8_t>> out;
    const std::vector<DirEntry> top = topDirectory(doc);
    const std::uint8_t* data = doc.payload().data() + 12 * top.size();
    for (const DirEntry& e : top) {
        if (e.type == kPictureEntry) {
            // Keyed by slot; offsets count from the end of the directory.
            out[e.id].assign(data + e.offset, data + e.offset + e.size);
        }
    }
    return out;
}

// The cloud pictures as the payload holds them.
CloudPictures cloudInPayload(const SkinDocument& doc) {
    // Zeroed first, so a payload without a cloud section gives all-zero slots.
    CloudPictures cloud{};
    for (const DirEntry& e : topDirectory(doc)) {
        if (e.id == kCloudPicturesId && e.type == kSectionEntry) {
            std::memcpy(&cloud, doc.payload().data() + 12 * doc.header.entryCount + e.offset,
                        sizeof cloud);
        }
    }
    return cloud;
}

std::vector<std::uint8_t> payloadBytes(const SkinDocument& doc) {
    return {doc.payload().begin(), doc.payload().end()};
}

TEST(SkinDocument, TheFocusedCandidatePictureIsSwitchedOnWithItsPicture) {
    TemporaryFolder folder;
    const std::filesystem::path png = writePicture(folder, "focus.png", testing::pngBytes(8, 6));
    struct Case {
        const char* what;
        void (*edit)(SkinDocument&, const std::filesystem::path&);
        bool on;
        std::int32_t documentSixth;  // the document's own value, which the layout step keeps
    } cases[] = {
        {"a new skin", [](SkinDocument&, const std::filesystem::path&) {}, false, -1},
        {"imported",
         [](SkinDocument& d, const std::filesystem::path& p) { d.importPicture(24, p); }, true, -1},
        {"imported and cleared",
         [](SkinDocument& d, const std::filesystem::path& p) {
             d.importPicture(24, p);
             d.clearPicture(24);
         },
         false, -1},
        {"left out",
         [](SkinDocument& d, const std::filesystem::path& p) {
             d.importPicture(24, p);
             d.pictureIncluded[24] = 0;
         },
         false, -1},
        // A skin file's own switch counts for nothing without the picture.
        {"switched on without a picture",
         [](SkinDocument& d, const std::filesystem::path&) { d.cloudPictures.slots[5] = 24; },
         false, 24},
    };
    // Each case starts from a new document, so no import carries into the next case.
    for (const Case& c : cases) {
        SkinDocument doc;
        c.edit(doc, png);
        doc.layOut();
        // hasFocusPicture follows the picture, not the document's sixth cloud value.
        EXPECT_EQ(doc.hasFocusPicture(), c.on) << c.what;
        const CloudPictures cloud = cloudInPayload(doc);
        // The payload's sixth value is 24 only when picture 24 is imported and still included;
        // otherwise it is -1, whatever the document holds.
        const CloudPictures expected = {{19, 20, 21, 22, 23, c.on ? 24 : -1}};
        EXPECT_EQ(std::memcmp(&cloud, &expected, sizeof cloud), 0)
            << c.what << ": sixth value " << cloud.slots[5];
        const std::vector<int> slots = pictureSlotsInPayload(doc);
        EXPECT_EQ(std::count(slots.begin(), slots.end(), 24), c.on ? 1 : 0) << c.what;
        if (c.on) {
            // When switched on, the payload holds the imported file's bytes unchanged.
            EXPECT_EQ(picturesInPayload(doc).at(24), testing::readFile(png)) << c.what;
        }
        // Layout writes its own value into the payload but leaves the document's field as it was.
        EXPECT_EQ(doc.cloudPictures.slots[5], c.documentSixth) << c.what;
    }
}

TEST(SkinDocument, ASkinWithoutAFocusedCandidatePictureKeepsItsPayloadByteForByte) {
    // The new skin's payload as the layout step made it before a skin could have the picture.
    SkinDocument fresh;
    // The payload of an untouched document after layOut is the reference for the cleared-picture
    // check below.
    fresh.layOut();
    const std::vector<std::uint8_t> bytes = payloadBytes(fresh);
    // Size and MD5 digest pin a new skin's payload exactly, so any change to the layout of a skin
    // without the picture shows up here.
    EXPECT_EQ(bytes.size(), 21446u);
    EXPECT_EQ(Md5::hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
              "26b25e83023878698dda50fde6372ae2");

    // A picture imported and cleared again leaves no trace.
    TemporaryFolder folder;
    SkinDocument doc;
    doc.importPicture(24, writePicture(folder, "f.gif", testing::gifBytes(2)));
    // A two-frame GIF counts as animated and raises the mode to 2.
    EXPECT_EQ(doc.animationMode, 2);
    doc.layOut();
    EXPECT_NE(payloadBytes(doc), bytes);
    doc.clearPicture(24);
    EXPECT_EQ(doc.animationMode, 1) << "no animated picture is left";
    // Clearing also forgets the file path.
    EXPECT_TRUE(doc.picturePath(24).empty());
    doc.layOut();
    // With the picture cleared, the payload is back to the new skin's bytes exactly.
    EXPECT_EQ(payloadBytes(doc), bytes);
    EXPECT_EQ(doc.header.animationMode, 1);
}

TEST(SkinDocument, EveryLayoutHoldsTheCurrentPictures) {
    TemporaryFolder folder;
    SkinDocument doc;
    // After each layOut, every picture in the payload must match its slot's current bytes; a
    // replacement of the same size in the same place is the case where equal sizes and offsets
    // alone would not tell the two apart.
    auto expectCurrent = [&](const char* step) {
        SCOPED_TRACE(step);
        doc.layOut();
        for (const auto& [slot, bytes] : picturesInPayload(doc)) {
            std::span<const std::uint8_t> own = doc.pictures[std::size_t(slot)].bytes();
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), own.begin(), own.end())) << slot;
        }
    };
    expectCurrent("new skin");
    doc.comboH.compText.marginLeft = 30;  // sections change, pictures stay where they are
    expectCurrent("a margin");
    // A picture of the same size but other bytes, where the old one was.
    doc.importPicture(9, writePicture(folder, "a.png", testing::pngBytes(40, 30, 0xFF0000FF)));
    expectCurrent("first import");
    doc.importPicture(9, writePicture(folder, "b.png", testing::pngBytes(40, 30, 0xFF00FF00)));
    expectCurrent("second import of the same size");
    doc.splitLineOn[kComboH] = 1;  // a larger section moves every picture
    expectCurrent("split line");
    // Restoring slot 9 must put the built-in bytes back into the payload.
    doc.restorePicture(9);
    expectCurrent("restored");
    doc.importPicture(26, writePicture(folder, "c.png", testing::pngBytes(8, 8)));
    // Custom picture 0 of comboH uses slot 26 and takes part only with a nonzero size.
    doc.comboH.customPictures[0].width = doc.comboH.customPictures[0].height = 8;
    expectCurrent("custom picture");
    doc.comboH.customPictures[0].width = 0;  // dropped again
    expectCurrent("custom picture dropped");
}

TEST(SkinDocument, BuiltInPicturesHaveTheirSizes) {
    struct Size {
        int slot;
        std::uint32_t width, height;
    };
    const Size sizes[] = {{9, 36, 63},  {15, 36, 63}, {16, 24, 10},  {17, 24, 10},
                          {18, 1, 1},   {19, 16, 16}, {20, 11, 11},  {21, 16, 16},
                          {22, 16, 16}, {23, 11, 11}, {61, 128, 27}, {62, 66, 22},
                          {70, 66, 22}, {79, 66, 22}, {80, 66, 22},  {87, 36, 63}};
    // Reads a big-endian 32-bit value; a PNG's width and height sit at bytes 16 and 20, after the
    // signature and the IHDR chunk's length and type.
    auto big32 = [](const std::uint8_t* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               p[3];
    };
    for (const Size& s : sizes) {
        for (PictureSet set : {PictureSet::Normal, PictureSet::Large}) {
            std::span<const std::uint8_t> png = builtInPicture(s.slot, set);
            ASSERT_GE(png.size(), 24u) << s.slot;
            // Pictures in the Large set are twice the size in each direction.
            std::uint32_t factor = set == PictureSet::Large ? 2 : 1;
            EXPECT_EQ(big32(png.data() + 16), s.width * factor) << s.slot;
            EXPECT_EQ(big32(png.data() + 20), s.height * factor) << s.slot;
        }
    }
    EXPECT_TRUE(builtInPicture(24).empty());
    // A third argument picks another variant of slot 61, with bytes of its own.
    EXPECT_TRUE(builtInPicture(61, PictureSet::Normal, 1).size() > 0);
    EXPECT_NE(builtInPicture(61, PictureSet::Normal, 1).data(), builtInPicture(61).data());
    // The editor has no default for the slots of the engine's own built-in skin.
    SkinDocument doc;
    EXPECT_TRUE(doc.pictures[80].empty());
    EXPECT_TRUE(doc.pictures[87].empty());
    // Slots 9 and 15 point to the same bytes.
    EXPECT_EQ(doc.pictures[9].data(), doc.pictures[15].data());
}

TEST(SkinDocument, OptionalElementsTakePartOnlyWhenSwitchedOn) {
    TemporaryFolder folder;
    SkinDocument doc;

    // A split line on comboV adds element 2 to section 1 only and includes picture 18; switching
    // it off takes picture 18 out again.
    doc.splitLineOn[kComboV] = 1;
    doc.layOut();
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1}));
    EXPECT_EQ(elementIds(doc, 1), (std::vector<int>{3, 4, 0, 1, 2}));
    EXPECT_EQ(doc.comboV.splitLine.picture, kNoPicture);
    EXPECT_EQ(doc.comboV.splitLine.marginTop, 1);
    EXPECT_EQ(doc.comboV.splitLine.marginBottom, 1);
    EXPECT_EQ(doc.pictureIncluded[18], 1);
    doc.splitLineOn[kComboV] = 0;
    doc.layOut();
    EXPECT_EQ(doc.pictureIncluded[18], 0);

    // The toolbox needs its picture.
    doc.toolboxOn[kToolboxComboH] = 1;
    doc.toolboxOn[kToolboxSplitV] = 1;
    doc.layOut();
    // Switched on but with slot 25 empty, the toolbox adds no element.
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1}));
    doc.importPicture(25, writePicture(folder, "tool.png", testing::pngBytes(10, 10)));
    doc.layOut();
    // Once the picture is there, comboH gains element 5 and splitV's composition pane gains
    // element 13, making 2 + 3 elements.
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1, 5}));
    EXPECT_EQ(elementIds(doc, 3), (std::vector<int>{12, 13, 19, 20, 21}));
    EXPECT_EQ(doc.comboH.toolbox.picture, 25);
    // The split header keeps a separate count for each pane.
    EXPECT_EQ(doc.splitV.header.compElementCount, 2);
    EXPECT_EQ(doc.splitV.header.candElementCount, 3);
}

TEST(SkinDocument, CustomPicturesNeedASize) {
    TemporaryFolder folder;
    SkinDocument doc;
    std::filesystem::path png = writePicture(folder, "c.png", testing::pngBytes(4, 3));
    doc.importPicture(28, png);  // comboH custom picture 2
    doc.importPicture(43, png);  // splitH candidate pane custom picture 2
    doc.comboH.customPictures[2].width = 4;
    doc.comboH.customPictures[2].height = 3;
    doc.splitH.candCustomPictures[2].width = 4;
    doc.splitH.candCustomPictures[2].height = 3;
    doc.layOut();
    // Slot 28 becomes comboH element 8 and slot 43 becomes splitH element 24, each only because
    // both picture and size are set.
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1, 8}));
    EXPECT_EQ(elementIds(doc, 2), (std::vector<int>{12, 19, 20, 21, 24}));
    EXPECT_EQ(doc.comboH.customPictures[2].picture, 28);
    std::vector<int> slots = pictureSlotsInPayload(doc);
    EXPECT_NE(std::find(slots.begin(), slots.end(), 28), slots.end());

    // A zero size drops the element and its picture, until the picture is imported again.
    doc.comboH.customPictures[2].height = 0;
    doc.layOut();
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1}));
    EXPECT_EQ(doc.pictureIncluded[28], 0);
    // A size alone does not bring the element back: the picture stays excluded until it is
    // imported again below.
    doc.comboH.customPictures[2].height = 3;
    doc.layOut();
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1}));
    slots = pictureSlotsInPayload(doc);
    EXPECT_EQ(std::find(slots.begin(), slots.end(), 28), slots.end());
    doc.importPicture(28, png);
    doc.layOut();
    EXPECT_EQ(elementIds(doc, 0), (std::vector<int>{3, 4, 0, 1, 8}));
}

TEST(SkinDocument, StatusItemsAndTheirPictures) {
    TemporaryFolder folder;
    SkinDocument doc;
    auto hasSlot = [&](int slot) {
        std::vector<int> slots = pictureSlotsInPayload(doc);
        return std::find(slots.begin(), slots.end(), slot) != slots.end();
    };
    EXPECT_FALSE(hasSlot(70));
    // Showing item 42 brings in both slots 70 and 71.
    doc.setStatusItemShown(42, true);
    doc.layOut();
    EXPECT_TRUE(hasSlot(70));
    EXPECT_TRUE(hasSlot(71));
    EXPECT_EQ(elementIds(doc, 6), (std::vector<int>{38, 39, 40, 42, 48}));
    doc.setStatusItemShown(42, false);
    doc.layOut();
    // Hiding the item takes both pictures out again.
    EXPECT_FALSE(hasSlot(70));
    EXPECT_FALSE(hasSlot(71));

    // Ids outside 38..54 change nothing.
    std::vector<std::uint8_t> before(doc.payload().begin(), doc.payload().end());
    doc.setStatusItemShown(37, true);
    doc.setStatusItemShown(55, true);
    doc.layOut();
    EXPECT_EQ(std::vector<std::uint8_t>(doc.payload().begin(), doc.payload().end()), before);

    // A custom picture of the status bar is placed after the items.
    doc.importPicture(84, writePicture(folder, "s.png", testing::pngBytes(5, 5)));
    doc.status.customPictures[3].width = 5;
    doc.status.customPictures[3].height = 5;
    doc.layOut();
    EXPECT_EQ(elementIds(doc, 6), (std::vector<int>{38, 39, 40, 48, 52}));
    EXPECT_EQ(doc.statusItemShown[52 - 38], 1);

    // Hiding every item leaves the header and the custom picture.
    for (int id = 38; id <= 48; ++id) {
        doc.setStatusItemShown(id, false);
    }
    doc.layOut();
    EXPECT_EQ(elementIds(doc, 6), (std::vector<int>{52}));
    // Entry 4 is the status section (id 6): a 36-byte header, one 12-byte entry and 16 bytes for
    // the custom picture.
    EXPECT_EQ(topDirectory(doc)[4].size, 36u + 12u + 16u);
    for (int slot = 62; slot <= 79; ++slot) {
        EXPECT_FALSE(hasSlot(slot)) << slot;
    }
}

TEST(SkinDocument, PlacementLookups) {
    SkinDocument doc;
    doc.splitV.header.candStretch.right = 9;
    // backgroundStretch maps slot 14 to splitV's candidate stretch and slot 9 to comboH's; slot 15
    // has none.
    ASSERT_NE(doc.backgroundStretch(14), nullptr);
    EXPECT_EQ(doc.backgroundStretch(14)->right, 9);
    EXPECT_EQ(doc.backgroundStretch(9), &doc.comboH.header.stretch);
    EXPECT_EQ(doc.backgroundStretch(15), nullptr);

    // statusPictureBox gives the placement of the item or custom picture that a status slot
    // belongs to; slot 82 follows status custom picture 1, and slots 80 and 61 give nothing.
    std::optional<PlacementHead> box = doc.statusPictureBox(66);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, 55);
    box = doc.statusPictureBox(69);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->height, 24);
    // The box reflects the document's current fields.
    doc.status.customPictures[1].x = 7;
    box = doc.statusPictureBox(82);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, 7);
    EXPECT_FALSE(doc.statusPictureBox(80));
    EXPECT_FALSE(doc.statusPictureBox(61));
}

TEST(SkinDocument, AnimationModeFollowsIncludedAnimatedPictures) {
    TemporaryFolder folder;
    SkinDocument doc;
    std::filesystem::path gif = writePicture(folder, "a.gif", testing::gifBytes(2));
    std::filesystem::path apng =
        writePicture(folder, "a.png", testing::pngBytes(2, 2, 0xFF0000FF, 3));
    std::filesystem::path still = writePicture(folder, "s.gif", testing::gifBytes(1));

    // A one-frame GIF is still, so the mode stays 1.
    doc.importPicture(9, still);
    EXPECT_EQ(doc.pictureAnimated[9], 0);
    EXPECT_EQ(doc.animationMode, 1);
    doc.importPicture(9, gif);
    doc.importPicture(10, apng);
    EXPECT_EQ(doc.pictureAnimated[9], 1);
    EXPECT_EQ(doc.pictureAnimated[10], 1);
    EXPECT_EQ(doc.animationMode, 2);
    doc.layOut();
    EXPECT_EQ(doc.header.animationMode, 2);

    doc.restorePicture(9);
    EXPECT_EQ(doc.animationMode, 2);  // slot 10 is still animated
    doc.restorePicture(10);
    // The mode drops to 1 only when no animated picture is left.
    EXPECT_EQ(doc.animationMode, 1);
    // Restoring returns the slot to the built-in bytes and forgets the file path.
    EXPECT_EQ(doc.pictures[10].data(), builtInPicture(10).data());
    EXPECT_TRUE(doc.picturePath(10).empty());
    doc.layOut();
    EXPECT_EQ(doc.header.animationMode, 1);
}

TEST(SkinDocument, PictureSlotOperations) {
    TemporaryFolder folder;
    SkinDocument doc;
    std::filesystem::path png = writePicture(folder, "p.png", testing::pngBytes(3, 3));

    // loadPictureFile keeps its own bytes and records the path; a missing file leaves the slot
    // empty but still owned.
    doc.loadPictureFile(7, png);
    EXPECT_TRUE(doc.pictures[7].owned());
    EXPECT_EQ(doc.pictures[7].size(), std::int32_t(testing::readFile(png).size()));
    EXPECT_EQ(doc.picturePath(7), png);

    doc.loadPictureFile(7, folder / "missing.png");
    EXPECT_TRUE(doc.pictures[7].empty());
    EXPECT_TRUE(doc.pictures[7].owned());

    const std::uint8_t bytes[] = {1, 2, 3};
    // setPictureData only borrows the caller's array and clears the path.
    doc.setPictureData(7, bytes);
    EXPECT_FALSE(doc.pictures[7].owned());
    EXPECT_EQ(doc.pictures[7].data(), bytes);
    EXPECT_TRUE(doc.picturePath(7).empty());
    // Borrowed again, the same bytes keep their revision; other bytes get a new one.
    const std::uint64_t revision = doc.pictures[7].revision();
    doc.setPictureData(7, bytes);
    EXPECT_EQ(doc.pictures[7].revision(), revision);
    const std::uint8_t other[] = {1, 2, 3};
    // Equal content at another address gets a new revision, so revisions follow the array given,
    // not its contents.
    doc.setPictureData(7, other);
    EXPECT_NE(doc.pictures[7].revision(), revision);

    // A slot without a default stays empty after a restore of a new skin.
    doc.restorePicture(7);
    EXPECT_TRUE(doc.pictures[7].empty());

    // Out-of-range slots and empty paths are ignored.
    doc.importPicture(102, png);
    doc.importPicture(8, {});
    EXPECT_TRUE(doc.pictures[8].empty());
    doc.importPicture(3, png);
    EXPECT_TRUE(doc.pictures[3].empty());
    EXPECT_TRUE(doc.picturePath(200).empty());
    doc.restorePicture(102);
}

TEST(SkinDocument, ResetToNewSkinForgetsEverything) {
    TemporaryFolder folder;
    SkinDocument doc;
    doc.importPicture(9, writePicture(folder, "a.gif", testing::gifBytes(2)));
    doc.splitLineOn[kComboH] = 1;
    doc.comboH.compText.marginLeft = 99;
    doc.setStatusItemShown(41, true);
    // resetToNewSkin must give exactly the payload of a newly made document, including the
    // built-in pictures and the default margin of 11.
    doc.resetToNewSkin();
    SkinDocument fresh;
    EXPECT_EQ(doc.animationMode, 1);
    EXPECT_EQ(doc.comboH.compText.marginLeft, 11);
    EXPECT_EQ(doc.pictures[9].data(), builtInPicture(9).data());
    // The sizes are compared first so that the memcmp stays within both payloads.
    ASSERT_EQ(doc.payload().size(), fresh.payload().size());
    EXPECT_EQ(std::memcmp(doc.payload().data(), fresh.payload().data(), fresh.payload().size()), 0);
}

TEST(SkinDocument, InstanceIsOneRecord) {
    // instance() returns the same object on every call, already holding a new skin's header.
    EXPECT_EQ(&SkinDocument::instance(), &SkinDocument::instance());
    EXPECT_EQ(SkinDocument::instance().header.magic, kSkinMagic);
}

}  // namespace
}  // namespace tandel
