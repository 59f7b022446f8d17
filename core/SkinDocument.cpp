/*
 * Implements the skin document: picture slots, the new-skin defaults, picture edits, and loading
 * and saving files. Every change to a slot's bytes takes a new number from one process-wide
 * revision counter. pictureKeyOf recomputes a slot's key only when that number moves, and
 * adoptOpenedFile seeds those keys from the file. applyNewSkinDefaults fills the sections, header,
 * fonts, colours, section snapshots and top directory before it lays out. Opened files keep their
 * inflated payload in openedPayload_, and the pictures borrow spans of it.
 */
#include "SkinDocument.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <utility>

#include "BuiltInPictures.h"
#include "FileBytes.h"
#include "PictureSniff.h"
#include "SkinDate.h"
#include "SkinFileReader.h"
#include "SkinFileWriter.h"
#include "TextCodec.h"

namespace tandel {
namespace {

// Replaceable through setAnimationProbe; importPicture consults it.
AnimationProbe gAnimationProbe = &looksAnimated;

bool isPictureSlot(int slot) {
    return slot >= kFirstPictureSlot && slot < kSlotCount;
}

// The editor's built-in pictures: window frames, page-turn buttons, split line, cloud pictures
// and the status bar.
std::span<const std::uint8_t> editorDefaultPicture(int slot) {
    // Every other slot gets an empty span, so resetting it leaves the slot empty.
    bool hasDefault = (slot >= 9 && slot <= 23) || (slot >= 61 && slot <= 79);
    return hasDefault ? builtInPicture(slot) : std::span<const std::uint8_t>{};
}

// A directory entry takes 12 bytes. For example, headerSize 100, count 3, candCount 2 and dataSize
// 500 give 100 + 60 + 500 = 660. At most four entries are copied, the size of fixedEntries.
SectionSnapshot snapshotOf(std::int32_t count, std::int32_t candCount, std::int32_t headerSize,
                           std::int32_t dataSize, const DirEntry* directory) {
    SectionSnapshot snapshot{};
    snapshot.elementCount = count;
    snapshot.candElementCount = candCount;
    snapshot.sectionSize = headerSize + 12 * (count + candCount) + dataSize;
    snapshot.dataSize = dataSize;
    std::copy_n(directory, std::min<std::int32_t>(count, 4), snapshot.fixedEntries);
    return snapshot;
}

}  // namespace

namespace {
// One counter for all slots and documents, so a revision never repeats across slots.
// Pre-incremented, so every change gets a number of at least 1, never the 0 of an untouched slot.
std::atomic<std::uint64_t> gPictureRevision{0};
}  // namespace

void PictureSlot::borrow(std::span<const std::uint8_t> bytes) {
    // Borrowing again what the slot borrows is no change: with the revision kept, nothing
    // decodes the picture or writes it into the payload again.
    if (!owned_ && bytes.data() == data_ && std::int32_t(bytes.size()) == size_) {
        return;
    }
    revision_ = ++gPictureRevision;
    // Dropping storage_ releases owned bytes; snapshots that still share them keep them alive.
    storage_ = {};
    data_ = bytes.data();
    size_ = std::int32_t(bytes.size());
    owned_ = false;
}

void PictureSlot::adopt(std::vector<std::uint8_t> bytes) {
    revision_ = ++gPictureRevision;
    // The bytes move into an immutable shared vector. data_ stays valid as long as storage_ or any
    // copy of the slot holds it.
    storage_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    data_ = storage_->data();
    size_ = std::int32_t(storage_->size());
    owned_ = true;
}

// owned is true only after a picture file could not be read: the slot is empty, yet counts as
// holding its own bytes.
void PictureSlot::clear(bool owned) {
    revision_ = ++gPictureRevision;
    storage_ = {};
    data_ = nullptr;
    size_ = 0;
    owned_ = owned;
}

SkinDocument::SkinDocument() {
    // Every slot gets its built-in or empty picture before the defaults are applied and laid out.
    clearPictureSlots();
    applyNewSkinDefaults();
}

SkinDocument& SkinDocument::instance() {
    // Function-local static: built on the first call, with initialisation guarded by the language.
    static SkinDocument document;
    return document;
}

void SkinDocument::setAnimationProbe(AnimationProbe probe) {
    // Null puts back the default probe.
    gAnimationProbe = probe != nullptr ? probe : &looksAnimated;
}

void SkinDocument::clearPictureSlots() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Clearing first drops owned bytes. It also gives the slot a new revision, even when the
        // default it then borrows is the one it already had.
        pictures[std::size_t(slot)].clear(false);
        picturePaths[std::size_t(slot)].clear();
        resetPictureToDefault(slot);
    }
}

void SkinDocument::resetToNewSkin() {
    clearPictureSlots();
    applyNewSkinDefaults();
}

void SkinDocument::applyNewSkinDefaults() {
    animationMode = 1;
    openedFromFile = 0;
    fcitxSettings = FcitxSettings();
    // Sets the sections first, because the snapshots below read their headers and data sizes.
    setNewSkinSections(*this);
    std::fill(std::begin(pictureIncluded), std::end(pictureIncluded), 1);
    std::fill(std::begin(pictureAnimated), std::end(pictureAnimated), 0);

    header = {};
    header.magic = kSkinMagic;
    header.revision = 1;
    header.formatVersion = kSkinFormatVersion;
    header.animationMode = std::uint16_t(animationMode);
    setFixedText(header.name, u"澜石输入法");
    setFixedText(header.author, u"Author");
    setFixedText(header.date, utf8ToUtf16(makeDateString()));

    // Entries 2, 4 and 5 stay all zero.
    std::memset(fontSettings, 0, sizeof fontSettings);
    fontSettings[0].index = 0;
    setFixedText(fontSettings[0].face, u"宋体");
    fontSettings[0].size = 16;
    fontSettings[1].index = 1;
    setFixedText(fontSettings[1].face, u"Arial");
    fontSettings[1].size = 16;
    fontSettings[3].index = 3;
    setFixedText(fontSettings[3].face, u"宋体");
    fontSettings[3].size = 16;
    colourSettings[0] = {0, 0xC76B1A};
    colourSettings[1] = {1, 0xE8863E};
    colourSettings[2] = {2, 0xE47A1C};
    colourSettings[3] = {3, 0x1434DE};

    topCount = 0;
    topDataSize = 0;
    std::memset(topEntries, 0, sizeof topEntries);
    // Each top entry's offset is the running topDataSize. The order of these calls is therefore
    // the order of the sections in the data.
    sectionSnapshot[kSnapComboH] = snapshotOf(comboH.header.elementCount, 0, sizeof(WindowHeader),
                                              comboH.dataSize, comboH.directory);
    appendTopEntry(kComboHId, sectionSnapshot[kSnapComboH].sectionSize);
    sectionSnapshot[kSnapComboV] = snapshotOf(comboV.header.elementCount, 0, sizeof(WindowHeader),
                                              comboV.dataSize, comboV.directory);
    appendTopEntry(kComboVId, sectionSnapshot[kSnapComboV].sectionSize);
    sectionSnapshot[kSnapSplitH] =
        snapshotOf(splitH.header.compElementCount, splitH.header.candElementCount,
                   sizeof(SplitHeader), splitH.dataSize, splitH.directory);
    appendTopEntry(kSplitHId, sectionSnapshot[kSnapSplitH].sectionSize);
    sectionSnapshot[kSnapSplitV] =
        snapshotOf(splitV.header.compElementCount, splitV.header.candElementCount,
                   sizeof(SplitHeader), splitV.dataSize, splitV.directory);
    appendTopEntry(kSplitVId, sectionSnapshot[kSnapSplitV].sectionSize);
    // Cloud pictures have a fixed size and no snapshot.
    appendTopEntry(kCloudPicturesId, sizeof(CloudPictures));
    sectionSnapshot[kSnapStatus] = snapshotOf(status.header.elementCount, 0, sizeof(StatusHeader),
                                              status.dataSize, status.directory);
    std::copy(std::begin(status.directory), std::end(status.directory), statusDirectoryTemplate);
    appendTopEntry(kStatusId, sectionSnapshot[kSnapStatus].sectionSize);

    // Runs last, once every record it reads holds its default.
    layOut();
}

// For example, sizes 300 then 200 give offsets 0 and 300 and a topDataSize of 500.
void SkinDocument::appendTopEntry(std::uint16_t id, std::int32_t size) {
    topEntries[topCount] = {id, kSectionEntry, std::uint32_t(topDataSize), std::uint32_t(size)};
    ++topCount;
    topDataSize += size;
}

void SkinDocument::recomputeAnimationMode() {
    // 2 when any included slot is animated, otherwise 1.
    animationMode = hasAnimatedPicture() ? 2 : 1;
}

bool SkinDocument::hasAnimatedPicture() const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (pictureIncluded[slot] != 0 && pictureAnimated[slot] != 0) {
            return true;
        }
    }
    return false;
}

void SkinDocument::importPicture(int slot, const std::filesystem::path& path) {
    if (!isPictureSlot(slot) || path.empty()) {
        return;
    }
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    // The probe runs before the bytes are moved into the slot. A file that cannot be read counts
    // as not animated.
    pictureAnimated[slot] = bytes && gAnimationProbe(*bytes) ? 1 : 0;
    pictureIncluded[slot] = 1;
    recomputeAnimationMode();
    picturePaths[std::size_t(slot)] = path;
    if (bytes) {
        pictures[std::size_t(slot)].adopt(std::move(*bytes));
    } else {
        // An unreadable file still leaves the slot included, with its path recorded.
        pictures[std::size_t(slot)].clear(true);
    }
}

// Unlike importPicture, this leaves inclusion, animation and animationMode as they are, and takes
// an empty path.
void SkinDocument::loadPictureFile(int slot, const std::filesystem::path& path) {
    if (!isPictureSlot(slot)) {
        return;
    }
    picturePaths[std::size_t(slot)] = path;
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    if (bytes) {
        pictures[std::size_t(slot)].adopt(std::move(*bytes));
    } else {
        pictures[std::size_t(slot)].clear(true);
    }
}

void SkinDocument::setPictureData(int slot, std::span<const std::uint8_t> bytes) {
    if (!isPictureSlot(slot)) {
        return;
    }
    pictures[std::size_t(slot)].borrow(bytes);
    // The bytes come from no picture file.
    picturePaths[std::size_t(slot)].clear();
}

PictureKey SkinDocument::pictureKeyOf(int slot) const {
    if (!isPictureSlot(slot)) {
        return {};
    }
    const PictureSlot& picture = pictures[std::size_t(slot)];
    // The mutable memo lets this const method cache. A key is recomputed only after borrow, adopt
    // or clear gave the slot a new revision.
    if (keyMemoRevision_[std::size_t(slot)] != picture.revision()) {
        keyMemo_[std::size_t(slot)] = pictureKey(picture.bytes());
        keyMemoRevision_[std::size_t(slot)] = picture.revision();
    }
    return keyMemo_[std::size_t(slot)];
}

void SkinDocument::resetPictureToDefault(int slot) {
    // Accepts every slot, not only picture slots, so clearPictureSlots can use it on all of them.
    if (slot < 0 || slot >= kSlotCount) {
        return;
    }
    picturePaths[std::size_t(slot)].clear();
    pictures[std::size_t(slot)].borrow(editorDefaultPicture(slot));
}

void SkinDocument::restorePicture(int slot) {
    if (!isPictureSlot(slot)) {
        return;
    }
    // After a file was opened, the picture goes back to that file's bytes, borrowed from
    // openedPayload_; otherwise it goes back to the built-in one. Inclusion is left as it is.
    if (openedFromFile != 0) {
        const DirEntry& entry = openedPictures[slot];
        setPictureData(slot, openedData().subspan(entry.offset, entry.size));
    } else {
        resetPictureToDefault(slot);
    }
    pictureAnimated[slot] = 0;
    recomputeAnimationMode();
}

void SkinDocument::clearPicture(int slot) {
    if (!isPictureSlot(slot)) {
        return;
    }
    // Not owned: the slot holds no bytes of its own.
    pictures[std::size_t(slot)].clear(false);
    picturePaths[std::size_t(slot)].clear();
    pictureAnimated[slot] = 0;
    recomputeAnimationMode();
}

bool SkinDocument::hasFocusPicture() const {
    return pictureIncluded[kFocusPictureSlot] != 0 && !pictures[kFocusPictureSlot].empty();
}

std::filesystem::path SkinDocument::picturePath(int slot) const {
    if (slot < 0 || slot >= kSlotCount) {
        return {};
    }
    return picturePaths[std::size_t(slot)];
}

void SkinDocument::setStatusItemShown(int id, bool shown) {
    if (id < kFirstStatusItemId || id > kLastStatusElementId) {
        return;
    }
    // For example, id kFirstStatusItemId + 2 is stored at index 2.
    statusItemShown[id - kFirstStatusItemId] = shown ? 1 : 0;
    // Re-derives the inclusion of every status item's pictures from its item's flag, not only
    // those of the item changed.
    for (const StatusItemInfo& item : kStatusItems) {
        for (int k = 0; k < item.pictureCount; ++k) {
            pictureIncluded[item.pictures[k]] = statusItemShown[item.id - kFirstStatusItemId];
        }
    }
}

const StretchSpec* SkinDocument::backgroundStretch(int slot) const {
    // Split sections have two backgrounds, composition and candidate, so slots 11–14 map to two
    // stretches per section.
    switch (slot) {
        case 9: return &comboH.header.stretch;
        case 10: return &comboV.header.stretch;
        case 11: return &splitH.header.compStretch;
        case 12: return &splitH.header.candStretch;
        case 13: return &splitV.header.compStretch;
        case 14: return &splitV.header.candStretch;
        default: return nullptr;
    }
}

StretchSpec* SkinDocument::backgroundStretch(int slot) {
    // Delegates to the const overload so the slot mapping lives in one place. The const_cast is
    // sound because *this is not const here.
    return const_cast<StretchSpec*>(std::as_const(*this).backgroundStretch(slot));
}

std::optional<PlacementHead> SkinDocument::statusPictureBox(int slot) const {
    // Custom pictures map in order: slot 83 is kFirstStatusCustomId + 2.
    if (slot >= 81 && slot < 81 + kCustomPictureCount) {
        return status.head(kFirstStatusCustomId + slot - 81);
    }
    // The first item that lists the slot decides.
    for (const StatusItemInfo& item : kStatusItems) {
        for (int k = 0; k < item.pictureCount; ++k) {
            if (item.pictures[k] == slot) {
                return status.head(item.id);
            }
        }
    }
    return std::nullopt;
}

std::span<const std::uint8_t> SkinDocument::openedData() const {
    if (!openedPayload_) {
        return {};
    }
    // The offset is clamped, so an offset past the payload gives an empty span.
    return std::span<const std::uint8_t>(*openedPayload_)
        .subspan(std::min(openedDataOffset_, openedPayload_->size()));
}

bool SkinDocument::saveToFile(const std::filesystem::path& path, std::string* why,
                              WorkProgress* progress) {
    layOut();
    // A size of zero after layOut means the payload could not be built.
    if (payloadSize == 0) {
        if (why != nullptr) {
            *why = "the skin cannot be laid out: its pictures exceed what a skin file may hold";
        }
        return false;
    }
    return writeSkinFile(path, header, payload(), why, progress);
}

bool SkinDocument::checkFile(const std::filesystem::path& path) {
    SkinFileHeader fileHeader;
    // Reads and checks only the header; both reasons are discarded.
    return readSkinFileHeader(path, fileHeader, nullptr) && checkSkinHeader(fileHeader, nullptr);
}

bool SkinDocument::loadFromFile(const std::filesystem::path& path) {
    // Everything is read before adoptOpenedFile runs, so a failed open leaves the document
    // untouched.
    std::optional<OpenedSkinFile> file = openSkinFile(path, nullptr);
    if (!file) {
        return false;
    }
    adoptOpenedFile(std::move(*file));
    return true;
}

void SkinDocument::adoptOpenedFile(OpenedSkinFile&& file) {
    // The reset gives whatever the file does not hold its new-skin default.
    resetToNewSkin();
    // The reset's layout step left out the new skin's unsized custom pictures; every picture
    // takes part again until the next layout step decides from the file's elements.
    std::fill(std::begin(pictureIncluded), std::end(pictureIncluded), 1);
    static_cast<SkinSections&>(*this) = file.sections;
    header = file.contents.header;
    animationMode = header.animationMode;
    std::copy(std::begin(file.contents.entries), std::end(file.contents.entries), openedPictures);
    openedDataOffset_ = file.contents.dataOffset;
    // The payload is stored before the picture loop borrows spans of it through openedData().
    openedPayload_ = std::move(file.contents.payload);
    fcitxSettings = std::move(file.fcitxSettings);

    const TextElement& compText = comboH.compText;
    const TextElement& candText = comboH.candText;
    // Only the low 24 bits are kept.
    colourSettings[0].colour = compText.colour & 0xFFFFFF;
    colourSettings[1].colour = comboH.header.cursorColour & 0xFFFFFF;
    colourSettings[2].colour = candText.colour & 0xFFFFFF;
    colourSettings[3].colour = comboH.header.focusColour & 0xFFFFFF;
    // Font 0 takes the composition text's size but the candidate text's Chinese face. Font 1 takes
    // the composition text's English size and the candidate text's English face.
    fontSettings[0] = {0, {}, compText.cnFontSize, 0};
    std::copy(std::begin(candText.cnFont), std::end(candText.cnFont), fontSettings[0].face);
    fontSettings[1] = {1, {}, compText.enFontSize, 0};
    std::copy(std::begin(candText.enFont), std::end(candText.enFont), fontSettings[1].face);
    fontSettings[3] = {3, {}, candText.cnFontSize, 0};
    std::copy(std::begin(candText.cnFont), std::end(candText.cnFont), fontSettings[3].face);

    std::span<const std::uint8_t> data = openedData();
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        int from = slot;
        // A slot the file lacks keeps the default it got from the reset.
        if (!file.contents.present[slot]) {
            // A skin without its own vertical background uses the horizontal one.
            if (slot != 10 || !file.contents.present[9]) {
                continue;
            }
            from = 9;
        }
        const DirEntry& entry = openedPictures[from];
        setPictureData(slot, data.subspan(entry.offset, entry.size));
        if (file.pictureKeys) {
            // Seeds the memo with the file's key under the slot's fresh revision, so pictureKeyOf
            // does not hash the picture again.
            keyMemo_[std::size_t(slot)] = (*file.pictureKeys)[std::size_t(from)];
            keyMemoRevision_[std::size_t(slot)] = pictures[std::size_t(slot)].revision();
        }
    }
    // Set last; from now on restorePicture restores from this file's data.
    openedFromFile = 1;
}

}  // namespace tandel
