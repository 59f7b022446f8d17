// The engine's side of a skin: parse contexts over files, payloads and the built-in skin, and
// the shared resource cache.
#include "SkinParser.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Compositing.h"
#include "Control.h"
#include "Dpi.h"
#include "Pictures.h"
#include "RUZizod.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "SkinInfo.h"
#include "TestFiles.h"

namespace tandel {
namespace {

// Fixture for parser tests, which all share the process-wide ResourceCache singleton and the
// screen DPI source, so every test starts and ends with both in a known state.
class SkinParserTest : public ::testing::Test {
protected:
    // Releasing before each test drops pictures, fonts and colours that an earlier test in the run
    // left in the singleton.
    void SetUp() override { cache().releaseCache(); }
    // The teardown undoes everything a test may set: cached resources, the settings and module
    // pointers (both may point at locals or functions of the test), and the DPI source. The source
    // is cleared before Refresh so that CDPI reads the default source again.
    void TearDown() override {
        cache().releaseCache();
        cache().settings = nullptr;
        cache().module = nullptr;
        SetScreenDpiSource(nullptr);
        CDPI::Instance().Refresh();
    }
    // The tests compare against this instance because loadPayload wires the same singleton into
    // each ParseContext (see the context.cache check).
    static ResourceCache& cache() { return ResourceCache::Instance(); }
};

// A payload with a directory written by hand: entries, then data.
std::vector<std::uint8_t> payloadOf(const std::vector<DirEntry>& entries,
                                    const std::vector<std::uint8_t>& data) {
    // The directory is raw 12-byte entries copied straight from the DirEntry array, so this relies
    // on DirEntry being exactly 12 bytes. The data follows right after the directory, and the
    // entry offsets count from the start of that data, not from the start of the payload.
    std::vector<std::uint8_t> out(12 * entries.size());
    std::memcpy(out.data(), entries.data(), out.size());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Loads the default SkinDocument payload with customSkin 1, then checks the section sizes, that
// the context is bound to the shared cache, and that section lookups can change the context.
TEST_F(SkinParserTest, PayloadSectionsAndVerticalFlag) {
    SkinDocument doc;
    ParseContext context;
    ASSERT_TRUE(loadPayload(context, doc.payload(), doc.header.entryCount, 1));
    EXPECT_EQ(context.cache, &cache());
    EXPECT_EQ(findSection(context, kComboHId).size(), 576u);
    EXPECT_EQ(context.vertical, 0);
    // The status section is the whole fifth top-level entry of the document, so its span length
    // matches that entry's size.
    EXPECT_EQ(findSection(context, kStatusId).size(), doc.topEntries[4].size);
    EXPECT_TRUE(findSection(context, 86).empty());  // the editor never writes 86...
    EXPECT_EQ(context.vertical, 1);                 // ...but asking marks the context vertical
    // Ids with no entry give an empty span rather than a failure, so callers must check for
    // emptiness.
    EXPECT_TRUE(findSection(context, 4).empty());
    EXPECT_TRUE(findSection(context, 102).empty());
    // An empty payload cannot hold a directory of 3 entries (36 bytes), so loadPayload refuses it.
    EXPECT_FALSE(loadPayload(context, {}, 3, 1));
}

TEST_F(SkinParserTest, EntriesThatDoNotFitAreMissingAndLaterDuplicatesWin) {
    const std::vector<std::uint8_t> first = {1, 2, 3}, second = {4, 5, 6, 7};
    std::vector<std::uint8_t> data = first;
    data.insert(data.end(), second.begin(), second.end());
    std::vector<std::uint8_t> payload =
        payloadOf({{9, 1, 0, 3}, {9, 1, 3, 4}, {10, 1, 5, 100}, {200, 1, 0, 1}}, data);
    ParseContext context;
    ASSERT_TRUE(loadPayload(context, payload, 4, 1));
    // loadPicture returns 1 once it has stored the section into cache slot 9. The picture checked
    // next is the later duplicate: 4 bytes, starting with 4.
    ASSERT_EQ(loadPicture(context, 9), 1);
    ASSERT_EQ(cache().picture(9).size(), 4u);
    EXPECT_EQ(cache().picture(9)[0], 4);
    EXPECT_EQ(context.entries[10].size, 0u);  // reaches past the data: missing
    // A slot already cached keeps its picture until the cache is released.
    EXPECT_TRUE(cache().storePicture(9, first.data(), first.size()));
    EXPECT_EQ(cache().picture(9).size(), 4u);
    cache().releaseCache();
    EXPECT_TRUE(cache().picture(9).empty());
    // The store refuses slot 102 and a null source, and reports both with false.
    EXPECT_FALSE(cache().storePicture(102, first.data(), 3));
    EXPECT_FALSE(cache().storePicture(9, nullptr, 3));
}

// When the file lacks a picture, loadPicture falls back to cache().module, and only after a module
// is installed. The cached span then points at the built-in bytes themselves, which is why the
// data pointers are compared.
TEST_F(SkinParserTest, DefaultPicturesComeFromTheModule) {
    ParseContext context;
    SkinDocument doc;
    doc.pictureIncluded[16] = 0;  // the file lacks the next-page strip
    // Called after changing pictureIncluded and before payload(), so that the payload loaded below
    // has no entry for slot 16.
    doc.layOut();
    ASSERT_TRUE(loadPayload(context, doc.payload(), doc.header.entryCount, 1));
    EXPECT_EQ(loadPicture(context, 16), 0);  // no module: no default
    cache().module = &builtInPicture;
    EXPECT_EQ(loadPicture(context, 16), 1);
    EXPECT_EQ(cache().picture(16).data(), builtInPicture(16).data());
    // Slot 24 has no built-in default and -1 is not a slot; both return 0 even with a module
    // installed.
    EXPECT_EQ(loadPicture(context, 24), 0);  // no default for slot 24
    EXPECT_EQ(loadPicture(context, -1), 0);
    // The status style picks the second status bar background.
    SkinSettings settings{};
    settings.statusStyle = 1;
    cache().settings = &settings;
    // With settings.statusStyle 1, the default for slot 61 is variant 1 of the built-in set, not
    // variant 0.
    EXPECT_TRUE(cache().loadDefaultPicture(61, false));
    EXPECT_EQ(cache().picture(61).data(), builtInPicture(61, PictureSet::Normal, 1).data());
}

// Each case gives whether settings exist, the skin id, the theme colour, the colour index, the
// value passed to setColour and the colour expected back. With no settings the value is stored as
// given, except at index 7. With an empty skin id and a recognised theme, indices 2 and 3 are
// replaced by fixed colours. A non-empty skin id or an unrecognised theme keeps the value.
TEST_F(SkinParserTest, ThemeColoursOverrideOnlySkinlessHosts) {
    struct Case {
        bool settings;
        const char* skinId;
        std::uint32_t theme;
        int index;
        std::uint32_t value;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {false, "", 0, 3, 0xFF123456, 0xFF123456},
        {true, "", 0xFF62B800, 3, 0xFF123456, 0xFF0078FF},
        {true, "", 0xFF62B800, 2, 0xFF123456, 0xFF009D21},
        {true, "abc", 0xFF62B800, 3, 0xFF123456, 0xFF123456},
        {true, "", 0xFF000001, 3, 0xFF123456, 0xFF123456},  // not a theme
        {true, "", 0xFF62B800, 4, 0xFF123456, 0xFF123456},  // 4..6 are never themed
        {true, "", 0xFF62B800, 7, 0xFF123456, 0xFF62B800},  // 7 is the theme colour
        {false, "", 0, 7, 0xFF123456, kDefaultThemeColour},
    };
    for (const Case& c : cases) {
        SkinSettings settings{};
        std::strcpy(settings.skinId, c.skinId);
        settings.themeColour = c.theme;
        // The settings live only for one iteration; the next iteration reassigns the pointer, and
        // TearDown clears it.
        cache().settings = c.settings ? &settings : nullptr;
        EXPECT_EQ(cache().setColour(c.index, c.value), 1);
        EXPECT_EQ(cache().colour(c.index), c.expected) << c.index << " " << std::hex << c.theme;
    }
    // Only indices 0..7 are accepted here; 8 and -1 make setColour return 0.
    EXPECT_EQ(cache().setColour(8, 1), 0);
    EXPECT_EQ(cache().setColour(-1, 1), 0);
}

// Writes the unsigned default document to a temporary folder, loads it from disk and from memory,
// then loads copies that each have one change.
TEST_F(SkinParserTest, SkinFilesAsTheEngineTakesThem) {
    testing::TemporaryFolder folder;
    SkinDocument doc;  // never signed: the engine does not care
    ASSERT_TRUE(doc.saveToFile(folder / "a.tdskn"));
    ParseContext context;
    ASSERT_TRUE(loadFile(context, folder / "a.tdskn"));
    EXPECT_EQ(context.customSkin, 1);  // the header's animationMode
    EXPECT_EQ(findSection(context, kComboHId).size(), 576u);
    SkinFileHeader header = doc.header;
    // The context keeps the 640 header bytes that start 16 bytes into SkinFileHeader.
    EXPECT_EQ(
        std::memcmp(context.skinInfo.data(), reinterpret_cast<std::uint8_t*>(&header) + 16, 640),
        0);

    std::vector<std::uint8_t> file = testing::readFile(folder / "a.tdskn");
    std::string why = "unchanged";
    // On success loadFileBytes leaves the reason string as it was.
    EXPECT_TRUE(loadFileBytes(context, file, &why));
    EXPECT_EQ(why, "unchanged");
    struct Case {
        const char* what;
        void (*change)(std::vector<std::uint8_t>&);
        const char* refusal;  // part of the reason; null when the file loads
    };
    // Each case changes a copy of the file; refusal is a substring expected in the reason, and
    // null means the file must still load. Byte 6 is the format version: 3 is refused as above 2,
    // and 1 loads. Flipping byte 560 or the first byte of the magic tests whether the signature
    // and the magic are checked. Cutting the file to 656 bytes leaves only the header. Setting
    // bytes 10 and 11 to 0xFF makes entryCount 65535, as the refusal text shows.
    const Case cases[] = {
        {"format version 3", [](auto& f) { f[6] = 3; }, "formatVersion 3 is above 2"},
        {"format version 1", [](auto& f) { f[6] = 1; }, nullptr},
        {"wrong signature", [](auto& f) { f[560] ^= 1; }, nullptr},
        {"wrong magic", [](auto& f) { f[0] ^= 1; }, "wrong magic"},
        {"header only", [](auto& f) { f.resize(656); }, "656 bytes long"},
        {"cut stream", [](auto& f) { f.resize(f.size() - 20); }, "zlib stream ends early"},
        {"payloadSize beyond the stream", [](auto& f) { f[13] += 1; }, nullptr},
        {"directory beyond the payload", [](auto& f) { f[10] = f[11] = 0xFF; },
         "entryCount 65535 does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> changed = file;
        c.change(changed);
        testing::writeFile(folder / "b.tdskn", changed);
        // The disk path and the in-memory path must agree on every case.
        EXPECT_EQ(loadFile(context, folder / "b.tdskn"), c.refusal == nullptr);
        why.clear();
        EXPECT_EQ(loadFileBytes(context, changed, &why), c.refusal == nullptr);
        // why was cleared before the call, so a file that loads must add nothing to it.
        EXPECT_TRUE(c.refusal ? why.find(c.refusal) != std::string::npos : why.empty()) << why;
    }
    // A missing file fails, and so do empty bytes; a null reason pointer is accepted.
    EXPECT_FALSE(loadFile(context, folder / "missing.tdskn"));
    EXPECT_FALSE(loadFileBytes(context, {}, nullptr));
}

TEST_F(SkinParserTest, BuiltInPayloadLayout) {
    // Arguments are the status mask, the status style and whether to build the large set (see the
    // page-button test).
    std::vector<std::uint8_t> payload = buildBuiltInPayload(0x7FF, 0, false);
    ParseContext context;
    ASSERT_TRUE(loadBuiltIn(context, payload, false));
    EXPECT_EQ(context.customSkin, 0);
    // Sections 0, 1, 2, 3, 5 and 6 are packed back to back, and id 4 has none. 0 + 620 = 620, 620
    // + 620 = 1240, 1240 + 608 = 1848, 1848 + 608 = 2456, and 2456 + 24 = 2480.
    const std::uint32_t offsets[] = {0, 620, 1240, 1848, 2456, 2480};
    const int ids[] = {0, 1, 2, 3, 5, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(context.entries[std::size_t(ids[i])].offset, offsets[i]) << ids[i];
    }
    EXPECT_EQ(context.entries[0].size, 620u);
    EXPECT_EQ(context.entries[2].size, 608u);
    EXPECT_EQ(context.entries[5].size, 24u);

    // The status items follow the mask, in their fixed order, at their positions along the bar.
    auto statusItems = [](std::int32_t mask, std::uint8_t style) {
        std::vector<std::uint8_t> bytes = buildBuiltInPayload(mask, style, false);
        ParseContext c;
        // Style 1 is also passed as loadBuiltIn's flag, so that the vertical bar is built.
        loadBuiltIn(c, bytes, style == 1);
        std::span<const std::uint8_t> status = findSection(c, kStatusId);
        StatusHeader header;
        std::memcpy(&header, status.data(), sizeof header);
        std::vector<std::pair<int, PlacementHead>> items;
        for (int i = 0; i < header.elementCount; ++i) {
            DirEntry e;
            std::memcpy(&e, status.data() + 36 + 12 * i, sizeof e);
            PlacementHead head;
            std::memcpy(&head, status.data() + 36 + 12 * header.elementCount + e.offset,
                        sizeof head);
            items.push_back({e.id, head});
        }
        return items;
    };
    // With mask 0 only item 54 remains, at x 5.
    auto only54 = statusItems(0, 0);
    ASSERT_EQ(only54.size(), 1u);
    EXPECT_EQ(only54[0].first, 54);
    EXPECT_EQ(only54[0].second.x, 5);
    // Mask 0x7FF turns on the eleven optional items, which follow 54 in a fixed order (42 before
    // 41) and not in id order.
    auto all = statusItems(0x7FF, 0);
    const int order[] = {54, 38, 39, 40, 42, 41, 43, 44, 45, 46, 47, 48};
    const int positions[] = {5, 32, 56, 80, 104, 130, 156, 181, 206, 230, 254, 277};
    ASSERT_EQ(all.size(), 12u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].first, order[i]);
        EXPECT_EQ(all[i].second.x, positions[i]) << order[i];
    }
    // With style 1 the items run downward: the second item sits at x 2, y 32 and not further along
    // x.
    auto vertical = statusItems(0x1, 1);
    EXPECT_EQ(vertical[1].second.x, 2);
    EXPECT_EQ(vertical[1].second.y, 32);
}

// The page buttons of a built-in window section: directory entry and record.
std::vector<std::pair<DirEntry, std::span<const std::uint8_t>>> pageButtons(
    std::span<const std::uint8_t> section, int sectionId) {
    int count = 0;
    std::size_t headerSize = 0;
    // The combined windows have a WindowHeader with one element count. The split windows have a
    // SplitHeader, and their composition and candidate directories form one run of entries.
    if (sectionId == kComboHId || sectionId == kComboVId) {
        WindowHeader header;
        std::memcpy(&header, section.data(), sizeof header);
        count = header.elementCount;
        headerSize = sizeof header;
    } else {
        SplitHeader header;
        std::memcpy(&header, section.data(), sizeof header);
        count = header.compElementCount + header.candElementCount;
        headerSize = sizeof header;
    }
    // Record data starts after the header and a directory of count 12-byte entries; each button's
    // record is cut from there by its offset and size.
    const std::size_t data = headerSize + 12 * std::size_t(count);
    std::vector<std::pair<DirEntry, std::span<const std::uint8_t>>> buttons;
    for (int i = 0; i < count; ++i) {
        DirEntry e;
        std::memcpy(&e, section.data() + headerSize + 12 * i, sizeof e);
        if (e.type == kPageButtonType) {
            buttons.push_back({e, section.subspan(data + e.offset, e.size)});
        }
    }
    return buttons;
}

// 192 is twice 96, so the large built-in assets are expected at exactly twice the normal geometry.
int dpi192() {
    return 192;
}

// At 192 DPI with the built-in module installed, compares the page buttons of the large payload
// with those of the normal one in all four windows, then draws each large button alone on a canvas
// the size of one state.
TEST_F(SkinParserTest, LargeBuiltInPageButtonsShowWholeArrows) {
    SetScreenDpiSource(&dpi192);
    CDPI::Instance().Refresh();
    cache().module = &builtInPicture;
    const std::vector<std::uint8_t> normalPayload = buildBuiltInPayload(0, 0, false);
    const std::vector<std::uint8_t> largePayload = buildBuiltInPayload(0, 0, true);
    ParseContext normal, large;
    ASSERT_TRUE(loadBuiltIn(normal, normalPayload, false));
    ASSERT_TRUE(loadBuiltIn(large, largePayload, false));
    for (int sectionId : {kComboHId, kComboVId, kSplitHId, kSplitVId}) {
        const auto normalButtons = pageButtons(findSection(normal, sectionId), sectionId);
        const auto largeButtons = pageButtons(findSection(large, sectionId), sectionId);
        ASSERT_EQ(largeButtons.size(), 2u);
        ASSERT_EQ(normalButtons.size(), 2u);
        for (std::size_t i = 0; i < largeButtons.size(); ++i) {
            const auto& [entry, record] = largeButtons[i];
            SCOPED_TRACE(entry.id);
            ButtonElement element, small;
            std::memcpy(&element, record.data(), sizeof element);
            std::memcpy(&small, normalButtons[i].second.data(), sizeof small);
            // Everything at twice the size, placement included.
            EXPECT_EQ(element.x, 2 * small.x);
            EXPECT_EQ(element.y, 2 * small.y);

            // A 48 x 20 strip of four states: each button is one 12 x 20 state, drawn whole.
            std::unique_ptr<IControl> button = CreateControl(entry.type, entry.id);
            // Create reads the button record with the large parse context, so the picture it draws
            // comes from the large set.
            ASSERT_EQ(button->Create(record, &large), 1);
            EXPECT_EQ(button->GetRect(0), (Rect{0, 0, 12, 20}));
            Canvas canvas = *Canvas::create(12, 20);
            ASSERT_EQ(button->Draw(&canvas, nullptr), 1);
            const std::span<const std::uint8_t> strip =
                builtInPicture(element.picture, PictureSet::Large);
            std::unique_ptr<RUZizodGdi> picture =
                CreateImageFromMemory(strip.data(), std::int64_t(strip.size()));
            ASSERT_EQ(picture->GetWidth(), 48);
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 12; ++x) {
                    std::uint8_t expected[4] = {};
                    const std::uint8_t* state = picture->Image().pixels().pixel(x, y);
                    // Blending the first state's pixel onto zeroed memory gives what one draw onto
                    // a clear canvas should give; only the alpha channel is compared next.
                    blendPixel(expected, state, state[3]);
                    ASSERT_EQ(canvas.pixels().pixel(x, y)[3], expected[3]) << x << ", " << y;
                }
            }
        }
    }
    // Both contexts are released before TearDown releases the cache.
    release(normal);
    release(large);
}

}  // namespace
}  // namespace tandel
