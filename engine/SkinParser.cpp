/*
 * Loads a skin into a ParseContext from a skin file, an editor payload or a built-in payload, and
 * serves its pictures, colours and fonts through the process-wide ResourceCache. Every loader
 * first calls release, then points context.data at the data area after the directory and files the
 * entries with indexEntries, which drops any entry that does not fit. attachCache then links the
 * shared cache and sets its picture scale. findSection and loadPicture read through that index:
 * loadPicture copies a custom skin's pictures into the cache or falls back to the host's default
 * pictures. buildBuiltInPayload writes the engine's own skin, at normal or doubled pixel sizes, in
 * the directory-plus-data layout that loadBuiltIn reads.
 */
#include "SkinParser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Dpi.h"
#include "ElementRecords.h"
#include "FileBytes.h"
#include "SkinFileReader.h"

namespace tandel {
namespace {

// The themes of the built-in skin: the theme colour and the colours it gives to text
// (indices 0 and 2) and to the cursor and focused candidate (indices 1 and 3).
struct Theme {
    std::uint32_t theme, text, accent;
};
// setColour takes the first row whose theme equals the settings' theme colour; text goes to colour
// indices 0 and 2, accent to indices 1 and 3.
constexpr Theme kThemes[] = {
    {0xFF88766C, 0xFF676767, 0xFFC08000}, {0xFF3D4AFE, 0xFF0404D4, 0xFF575757},
    {0xFF8F70FF, 0xFF9155FF, 0xFFFF8080}, {0xFF62B800, 0xFF009D21, 0xFF0078FF},
    {0xFF00C788, 0xFF00A3A0, 0xFF575757}, {0xFF0983FF, 0xFF0078FF, 0xFFFF8080},
    {0xFFF04772, 0xFFFF7CA7, 0xFFFF3578}, {0xFF6D4129, 0xFF4D2B00, 0xFF0000FF},
};

// loadDefaultPicture refuses any other slot before it asks the module. The built-in sections below
// name slots only in these ranges (9 to 23, 61 and 80).
bool hasDefaultPicture(int slot) {
    return (slot >= 9 && slot <= 23) || (slot >= 61 && slot <= 80) || slot == 87;
}

// Files directory entries by id; entries that do not fit the data area count as missing.
void indexEntries(ParseContext& context, const std::uint8_t* directory, std::size_t entryCount) {
    // The reset makes every id missing from the new directory read as size 0, which findSection
    // and loadPicture treat as absent.
    context.entries.fill(DirEntry{});
    for (std::size_t i = 0; i < entryCount; ++i) {
        DirEntry e;
        // Entries sit 12 bytes apart. memcpy reads them whatever the alignment; the built-in
        // directory, for one, starts 2 bytes into its buffer.
        std::memcpy(&e, directory + 12 * i, sizeof e);
        // The sum is widened to 64 bits so it cannot wrap: an offset of 0xFFFFFFF0 with a size of
        // 0x20 is refused rather than looking small. A later entry with the same id replaces an
        // earlier one.
        if (e.id < kSlotCount && std::uint64_t(e.offset) + e.size <= context.dataSize) {
            context.entries[e.id] = e;
        }
    }
}

double pictureScale(bool builtIn) {
    const CDPI& dpi = CDPI::Instance();
    if (!dpi.enabled) {
        return 1.0;
    }
    // The built-in skin on a high-DPI screen gets its pictures from the large set (loadPicture
    // passes dpiAware for it), so it takes halfScale instead of scale.
    return builtIn && dpi.highDpi ? dpi.halfScale : dpi.scale;
}

void attachCache(ParseContext& context, bool builtIn) {
    // release keeps context.cache, so an attached cache stays; otherwise the process-wide one is
    // used. The scale is set on every load, so the context loaded last decides it for every user
    // of the shared cache.
    if (context.cache == nullptr) {
        context.cache = &ResourceCache::Instance();
    }
    context.cache->imageScale = pictureScale(builtIn);
}

// Appends a record to a byte buffer.
template <typename Record>
void append(std::vector<std::uint8_t>& out, const Record& record) {
    // Copies the object's bytes, padding included, so Record must be trivially copyable and its
    // memory layout is the stored layout.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

// A section: header, element directory, elements back to back.
struct SectionWriter {
    std::vector<DirEntry> directory;
    std::vector<std::uint8_t> data;

    template <typename Record>
    void add(int id, std::uint16_t type, const Record& record) {
        // Offsets count from the start of the element data, not from the section start. The entry
        // size is sizeof record.
        directory.push_back({std::uint16_t(id), type, std::uint32_t(data.size()), sizeof record});
        append(data, record);
    }
    template <typename Header>
    std::vector<std::uint8_t> finish(const Header& header) const {
        // The caller must set the header's element counts before calling; the entries follow in
        // add order, then the element data.
        std::vector<std::uint8_t> out;
        append(out, header);
        for (const DirEntry& e : directory) {
            append(out, e);
        }
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

// A page button of the built-in skin at k times its normal placement: one state of its picture
// strip, which holds four states of 6 x 10 pixels in the normal set and 12 x 20 in the large one.
ButtonElement pageButton(std::int32_t corner, int x, int y, int picture, int k) {
    // Example with k = 2: a button at (17, 24) lands at (34, 48) with a 12 x 20 cell.
    return makeButtonElement(corner, std::int16_t(x * k), std::int16_t(y * k), std::uint16_t(6 * k),
                             std::uint16_t(10 * k), picture);
}

std::vector<std::uint8_t> builtInCombo(bool vertical, int k) {
    WindowHeader h{};
    // Every pixel measure of the header is multiplied by k; the colours are fixed.
    h.offsetY = std::int16_t(5 * k);
    h.stretch = {0, std::uint16_t(1 * k), std::uint16_t(3 * k), std::uint16_t(2 * k),
                 std::uint16_t(2 * k)};
    h.outerMargins = {0, 0, std::uint16_t(2 * k), std::uint16_t(1 * k), std::uint16_t(1 * k)};
    h.cursorColour = 0xFF0000FF;
    h.focusColour = 0xFF0000FF;
    h.auxColour = 0xFFBEBEBE;
    h.backgroundPicture = vertical ? 10 : 9;
    SectionWriter s;
    s.add(3, kCompTextType,
          makeTextElement(vertical ? Margins{7, 2, 11, 80} : Margins{6, 3, 11, 70}, u"宋体",
                          u"Arial", 16, 0xFFC76B1A));
    s.add(4, kCandTextType,
          makeTextElement(vertical ? Margins{7, 27, 11, 60} : Margins{6, 11, 11, 35}, u"宋体",
                          u"宋体", 16, 0xFFE47A1C));
    // Horizontal buttons anchor to the bottom-right corner and vertical ones to the bottom-left.
    // Ids 0 and 1 take picture slots 16 and 17.
    const std::int32_t corner = vertical ? kBottomLeft : kBottomRight;
    const int y = vertical ? 22 : 24;
    s.add(0, kPageButtonType, pageButton(corner, vertical ? 26 : 17, y, 16, k));
    s.add(1, kPageButtonType, pageButton(corner, vertical ? 12 : 31, y, 17, k));
    // The split line's margins are not scaled by k.
    SplitLineElement line{};
    line.marginTop = 1;
    line.marginBottom = 1;
    line.picture = 18;
    s.add(2, kSplitLineType, line);
    // The count comes from the directory, here five elements.
    h.elementCount = std::int32_t(s.directory.size());
    return s.finish(h);
}

std::vector<std::uint8_t> builtInSplit(bool vertical, int k) {
    SplitHeader h{};
    h.offsetY = std::int16_t(5 * k);
    h.compStretch = {0, std::uint16_t(1 * k), std::uint16_t(3 * k), std::uint16_t(2 * k),
                     std::uint16_t(2 * k)};
    h.compOuterMargins = {0, 0, std::uint16_t(2 * k), std::uint16_t(1 * k), std::uint16_t(1 * k)};
    // The candidate window copies the composition window's stretch and margins.
    h.candStretch = h.compStretch;
    h.candOuterMargins = h.compOuterMargins;
    h.cursorColour = 0xFF0000FF;
    h.focusColour = 0xFF0000FF;
    h.auxColour = 0xFFBEBEBE;
    h.compBackgroundPicture = vertical ? 13 : 11;
    h.candBackgroundPicture = vertical ? 14 : 12;
    SectionWriter s;
    s.add(12, kCompTextType, makeTextElement({6, 6, 11, 20}, u"宋体", u"Arial", 16, 0xFFC76B1A));
    s.add(19, kCandTextType,
          makeTextElement(vertical ? Margins{6, 25, 11, 60} : Margins{6, 6, 11, 35}, u"宋体",
                          u"宋体", 16, 0xFFE47A1C));
    const std::int32_t corner = vertical ? kBottomLeft : kTopRight;
    const int y = vertical ? 22 : 11;
    s.add(20, kPageButtonType, pageButton(corner, vertical ? 26 : 16, y, 16, k));
    s.add(21, kPageButtonType, pageButton(corner, vertical ? 12 : 30, y, 17, k));
    // The directory is read as one composition element and then three candidate elements. This
    // matches the add order above: id 12, then 19, 20 and 21.
    h.compElementCount = 1;
    h.candElementCount = 3;
    return s.finish(h);
}

std::vector<std::uint8_t> builtInStatus(std::int32_t mask, bool vertical, int k) {
    StatusHeader h{};
    // The band and end sizes fill the stretch fields of the layout axis, and width and height swap
    // with orientation: horizontal at k = 1 gives 62 x 27.
    const std::uint16_t band = std::uint16_t(34 * k), end = std::uint16_t(4 * k);
    h.stretch = vertical ? StretchSpec{1, band, end, 0, 0} : StretchSpec{1, 0, 0, band, end};
    h.width = std::uint16_t((vertical ? 27 : 62) * k);
    h.height = std::uint16_t((vertical ? 62 : 27) * k);
    h.backgroundPicture = 61;
    SectionWriter s;
    const std::int16_t size = std::int16_t(22 * k);
    // This button is added whatever the mask holds, before any mask bit is tested.
    s.add(kLastStatusElementId, kStatusButtonType,
          makeButtonElement(kTopLeft, std::int16_t((vertical ? 2 : 5) * k),
                            std::int16_t((vertical ? 4 : 1) * k), std::uint16_t(size),
                            std::uint16_t(size), 80));
    struct Item {
        int id;
        std::int32_t bit;
        int advance;
    };
    // Each item is enabled by one mask bit. Advance is the unscaled step to the next item's
    // position, and the array order is the display order (42 comes before 41).
    constexpr Item kItems[] = {{38, 0x1, 24},   {39, 0x2, 24},   {40, 0x4, 24},  {42, 0x10, 26},
                               {41, 0x8, 26},   {43, 0x20, 25},  {44, 0x40, 25}, {45, 0x80, 24},
                               {46, 0x100, 24}, {47, 0x200, 23}, {48, 0x400, 0}};
    // Example with k = 1, horizontal, mask 0x5: item 38 sits at x 32 and moves the position to 56;
    // item 39 is skipped and does not advance; item 40 sits at x 56, y 1.
    int position = 32;
    const std::int16_t across = std::int16_t((vertical ? 2 : 1) * k);
    for (const Item& item : kItems) {
        if ((mask & item.bit) == 0) {
            continue;
        }
        const StatusItemInfo& info = *statusItemInfo(item.id);
        const std::int16_t along = std::int16_t(position * k);
        const std::int16_t x = vertical ? across : along, y = vertical ? along : across;
        // A state button takes its first three pictures from statusItemInfo, with stateCount from
        // pictureCount; any other type becomes a plain button with the first picture.
        if (info.type == kStateButtonType) {
            StateButtonElement e =
                makeStateButtonElement(kTopLeft, x, y, std::uint16_t(size), std::uint16_t(size),
                                       {info.pictures[0], info.pictures[1], info.pictures[2]});
            e.stateCount = info.pictureCount;
            s.add(item.id, kStateButtonType, e);
        } else {
            s.add(item.id, kStatusButtonType,
                  makeButtonElement(kTopLeft, x, y, std::uint16_t(size), std::uint16_t(size),
                                    info.pictures[0]));
        }
        position += item.advance;
    }
    h.elementCount = std::int32_t(s.directory.size());
    return s.finish(h);
}

}  // namespace

ResourceCache& ResourceCache::Instance() {
    // A function-local static, built on the first call and shared by every caller afterwards.
    static ResourceCache cache;
    return cache;
}

bool ResourceCache::storePicture(int slot, const std::uint8_t* bytes, std::size_t size,
                                 const PictureKey* known) {
    if (slot < 0 || slot >= kSlotCount || bytes == nullptr || size == 0) {
        return false;
    }
    // A slot that already has data keeps it, even when the new bytes differ; true is still
    // returned so the caller treats the picture as available. releaseCache empties the slots.
    if (pictureData[std::size_t(slot)] != nullptr) {
        return true;
    }
    const std::span<const std::uint8_t> view(bytes, size);
    // The caller's key is reused only when its size matches these bytes; otherwise the key is
    // worked out from the bytes.
    const PictureKey key = known != nullptr && known->size == size ? *known : pictureKey(view);
    // The store interns by key, so equal pictures share one buffer. ownedBuffers holds a
    // reference, which keeps pictureData valid until releaseCache clears it.
    SharedBytes kept = PictureStore::Instance().intern(view, key);
    pictureData[std::size_t(slot)] = kept->data();
    pictureSize[std::size_t(slot)] = std::int32_t(size);
    pictureKeys[std::size_t(slot)] = key;
    ownedBuffers.push_back(std::move(kept));
    return true;
}

bool ResourceCache::loadDefaultPicture(int slot, bool dpiAware) {
    if (module == nullptr || !hasDefaultPicture(slot)) {
        return false;
    }
    // The large set is used only when the caller is DPI-aware and the screen is high-DPI;
    // loadPicture passes true only for the built-in skin.
    const bool large = dpiAware && CDPI::Instance().highDpi;
    // Style 1 only when settings exist and ask for status style 1; otherwise style 0.
    const int style = settings != nullptr && settings->statusStyle == 1 ? 1 : 0;
    std::span<const std::uint8_t> bytes =
        module(slot, large ? PictureSet::Large : PictureSet::Normal, style);
    if (bytes.empty()) {
        return false;
    }
    // The module's bytes are referenced, not copied, and are not added to ownedBuffers. Unlike
    // storePicture, this replaces whatever the slot held.
    pictureData[std::size_t(slot)] = bytes.data();
    pictureSize[std::size_t(slot)] = std::int32_t(bytes.size());
    pictureKeys[std::size_t(slot)] = pictureKey(bytes);
    return true;
}

int ResourceCache::setColour(int index, std::uint32_t value) {
    if (index < 0 || index >= kColourCount) {
        return 0;
    }
    // Index 7 ignores value: it takes the settings' theme colour, or kDefaultThemeColour without
    // settings.
    if (index == 7) {
        colours[7] = settings != nullptr ? settings->themeColour : kDefaultThemeColour;
        return 1;
    }
    // When settings name no skin, indices 0 to 3 take the matching theme row. If no row matches
    // the theme colour, the passed value is kept.
    if (index <= 3 && settings != nullptr && settings->skinId[0] == '\0') {
        for (const Theme& theme : kThemes) {
            if (theme.theme == settings->themeColour) {
                value = index == 0 || index == 2 ? theme.text : theme.accent;
                break;
            }
        }
    }
    colours[std::size_t(index)] = value;
    return 1;
}

void ResourceCache::releaseCache() {
    // Dropping the references releases the stored pictures. Module, settings and imageScale are
    // left untouched.
    ownedBuffers.clear();
    for (std::optional<Font>& f : fonts) {
        f.reset();
    }
    pictureData.fill(nullptr);
    pictureSize.fill(0);
    pictureKeys.fill({});
    colours.fill(0);
}

std::span<const std::uint8_t> ResourceCache::picture(int slot) const {
    if (slot < 0 || slot >= kSlotCount || pictureData[std::size_t(slot)] == nullptr) {
        return {};
    }
    return {pictureData[std::size_t(slot)], std::size_t(pictureSize[std::size_t(slot)])};
}

std::unique_ptr<RUZizodGdi> ResourceCache::decodedPicture(int slot) const {
    std::span<const std::uint8_t> bytes = picture(slot);
    if (bytes.empty()) {
        return nullptr;
    }
    return PictureStore::Instance().load(bytes, pictureKeys[std::size_t(slot)]);
}

std::uint32_t ResourceCache::colour(int index) const {
    // An out-of-range index reads colour 0 rather than failing.
    return index >= 0 && index < kColourCount ? colours[std::size_t(index)] : colours[0];
}

const Font* ResourceCache::font(int index) const {
    if (index < 0 || index >= kFontCount || !fonts[std::size_t(index)]) {
        return nullptr;
    }
    return &*fonts[std::size_t(index)];
}

void ResourceCache::setFont(int index, const Font& font) {
    if (index >= 0 && index < kFontCount) {
        fonts[std::size_t(index)] = font;
    }
}

bool loadFile(ParseContext& context, const std::filesystem::path& path) {
    // Releasing first means a failed load leaves an empty context, not the previous skin.
    release(context);
    std::optional<std::vector<std::uint8_t>> file =
        readFileBytes(path, kSkinHeaderSize + 2 * kMaxPayloadSize);
    // A read that yields no bytes ends the load with false, and no reason is given.
    return file && loadFileBytes(context, *file, nullptr);
}

bool loadFileBytes(ParseContext& context, std::span<const std::uint8_t> file, std::string* why) {
    release(context);
    // refuse records the reason only when the caller asked for one, and always returns false so
    // each check is a single return.
    auto refuse = [why](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return false;
    };
    SkinFileHeader header;
    // parseSkinFileHeader fills why itself on failure.
    if (!parseSkinFileHeader(file, header, why)) {
        return false;
    }
    if (header.magic != kSkinMagic) {
        return refuse("not a skin file: wrong magic (file offset 0)");
    }
    if (header.formatVersion > kSkinFormatVersion) {
        return refuse("formatVersion " + std::to_string(header.formatVersion) + " is above " +
                      std::to_string(kSkinFormatVersion) + " (file offset 6)");
    }
    std::vector<std::uint8_t> payload;
    if (!inflateSkinStream(file, header, payload, why)) {
        return false;
    }
    // Example: entryCount 100 needs 1200 payload bytes of directory before any data.
    const std::size_t directorySize = 12 * std::size_t(header.entryCount);
    if (directorySize > payload.size()) {
        return refuse("entryCount " + std::to_string(header.entryCount) +
                      " does not fit a payload of " + std::to_string(payload.size()) +
                      " bytes (file offset 10)");
    }
    // The data area is copied into fileBuffer because payload is local. data and dataSize point
    // into that copy, and the entry offsets are relative to it.
    context.fileBuffer.assign(payload.begin() + std::ptrdiff_t(directorySize), payload.end());
    context.data = context.fileBuffer.data();
    context.dataSize = context.fileBuffer.size();
    // The directory is still read from payload, which is alive until return.
    indexEntries(context, payload.data(), header.entryCount);
    // The header's animationMode becomes customSkin, and a nonzero value makes loadPicture use the
    // file's own pictures.
    context.customSkin = header.animationMode;
    // Copies skinInfo.size() (640) header bytes starting at byte 16.
    std::memcpy(context.skinInfo.data(), reinterpret_cast<const std::uint8_t*>(&header) + 16,
                context.skinInfo.size());
    attachCache(context, false);
    return true;
}

bool loadPayload(ParseContext& context, std::span<const std::uint8_t> payload,
                 std::uint16_t entryCount, std::int32_t customSkin) {
    release(context);
    const std::size_t directorySize = 12 * std::size_t(entryCount);
    // An empty payload is refused even when entryCount is 0.
    if (payload.empty() || directorySize > payload.size()) {
        return false;
    }
    // The context points into the caller's payload; nothing is copied.
    context.data = payload.data() + directorySize;
    context.dataSize = payload.size() - directorySize;
    indexEntries(context, payload.data(), entryCount);
    context.customSkin = customSkin;
    attachCache(context, false);
    return true;
}

bool loadBuiltIn(ParseContext& context, std::span<const std::uint8_t> builtInPayload,
                 bool statusVertical) {
    release(context);
    if (builtInPayload.size() < 2) {
        return false;
    }
    std::uint16_t count;
    // The count is read in host byte order, as buildBuiltInPayload writes it.
    std::memcpy(&count, builtInPayload.data(), 2);
    // Example: a count of 6 puts the data area at byte 2 + 72 = 74.
    const std::size_t directoryEnd = 2 + 12 * std::size_t(count);
    if (directoryEnd > builtInPayload.size()) {
        return false;
    }
    context.data = builtInPayload.data() + directoryEnd;
    context.dataSize = builtInPayload.size() - directoryEnd;
    indexEntries(context, builtInPayload.data() + 2, count);
    // customSkin 0 makes loadPicture take the DPI-aware default pictures.
    context.customSkin = 0;
    context.statusVertical = statusVertical ? 1 : 0;
    attachCache(context, true);
    return true;
}

void release(ParseContext& context) {
    ResourceCache* cache = context.cache;
    // Everything is reset except the cache pointer, which frees fileBuffer and clears the entries.
    context = ParseContext{};
    context.cache = cache;
}

std::span<const std::uint8_t> findSection(ParseContext& context, int id) {
    if (id < 0 || id >= kSlotCount) {
        return {};
    }
    // Looking up id 1, 3 or 86 sets vertical even when that section is missing, and only release
    // clears it. Controls created afterwards read context->vertical.
    if (id == 1 || id == 3 || id == 86) {
        context.vertical = 1;
    }
    const DirEntry& e = context.entries[std::size_t(id)];
    // Missing ids have size 0; offsets were already checked against dataSize by indexEntries.
    if (context.data == nullptr || e.size == 0) {
        return {};
    }
    return {context.data + e.offset, e.size};
}

int loadPicture(ParseContext& context, int slot) {
    if (slot < 0 || slot >= kSlotCount || context.cache == nullptr) {
        return 0;
    }
    if (context.customSkin == 0) {
        return context.cache->loadDefaultPicture(slot, true) ? 1 : 0;
    }
    const DirEntry& e = context.entries[std::size_t(slot)];
    // Custom skin: its own bytes, with the owner's precomputed key when the context has one.
    if (context.data != nullptr && e.size != 0) {
        const PictureKey* key =
            context.pictureKeys != nullptr ? &(*context.pictureKeys)[std::size_t(slot)] : nullptr;
        return context.cache->storePicture(slot, context.data + e.offset, e.size, key) ? 1 : 0;
    }
    // A custom skin without its own bytes falls back to the normal default set, never the large
    // one.
    return context.cache->loadDefaultPicture(slot, false) ? 1 : 0;
}

std::vector<std::uint8_t> buildBuiltInPayload(std::int32_t statusItemMask, std::uint8_t statusStyle,
                                              bool large) {
    const int k = large ? 2 : 1;
    // Index 5 is -1, so the built-in skin never enables the focus picture that the candidate list
    // checks for.
    CloudPictures cloud = {{19, 20, 21, 22, 23, -1}};
    std::vector<std::uint8_t> cloudBytes;
    append(cloudBytes, cloud);
    const std::pair<std::uint16_t, std::vector<std::uint8_t>> sections[] = {
        {kComboHId, builtInCombo(false, k)},
        {kComboVId, builtInCombo(true, k)},
        {kSplitHId, builtInSplit(false, k)},
        {kSplitVId, builtInSplit(true, k)},
        {kCloudPicturesId, cloudBytes},
        {kStatusId, builtInStatus(statusItemMask, statusStyle == 1, k)},
    };
    std::vector<std::uint8_t> out;
    // Example: six sections give a count of 6 and 72 bytes of directory.
    append(out, std::uint16_t(std::size(sections)));
    // Offsets count from the start of the data area and accumulate: the second section starts at
    // the first one's size.
    std::uint32_t offset = 0;
    for (const auto& [id, bytes] : sections) {
        append(out, DirEntry{id, kSectionEntry, offset, std::uint32_t(bytes.size())});
        offset += std::uint32_t(bytes.size());
    }
    // Sections are written in directory order, so each offset matches its bytes.
    for (const auto& [id, bytes] : sections) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

}  // namespace tandel
