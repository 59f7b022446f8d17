// The layout step: turns the document's sections, options and pictures into the skin payload.
// It starts every section from its state after the new-skin defaults and appends the optional
// elements that are switched on; whatever is switched off is left out, and with it its picture.
#include <algorithm>
#include <cstring>
#include <new>

#include "LargeBuffer.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

constexpr int kToolboxSlot = 25;
constexpr int kSplitLineSlot = 18;
// The six top entries (two combo sections, two split sections, status and cloud pictures) come
// before any picture entry, so picture entries start at index kSectionCount.
constexpr int kSectionCount = 6;

// Appends directory entries to a section's element directory.
class DirectoryBuilder {
public:
    // dataSize is a running offset: each appended entry takes it as its offset and then grows it
    // by the element's size.
    DirectoryBuilder(DirEntry* directory, int capacity, std::int32_t dataSize)
        : directory_(directory), capacity_(capacity), dataSize_(dataSize) {}

    void append(int id, std::uint16_t type, std::uint32_t size) {
        // Once the directory is full, further elements are dropped, so count never exceeds
        // capacity.
        if (count_ == capacity_) {
            return;
        }
        directory_[count_++] = {std::uint16_t(id), type, std::uint32_t(dataSize_), size};
        dataSize_ += std::int32_t(size);
    }
    // Copies the entries unchanged, offsets included, without advancing dataSize; the
    // constructor's dataSize must already cover them.
    void restore(const DirEntry* entries, int count) {
        for (int i = 0; i < count; ++i) {
            directory_[count_++] = entries[i];
        }
    }
    // Zeroes the unused entries, so that a directory never shows a stale element.
    void finish() { std::fill(directory_ + count_, directory_ + capacity_, DirEntry{}); }

    int count() const { return count_; }
    std::int32_t dataSize() const { return dataSize_; }

private:
    DirEntry* directory_;
    int capacity_;
    int count_ = 0;
    std::int32_t dataSize_;
};

// Copies records into the payload.
class PayloadWriter {
public:
    explicit PayloadWriter(std::uint8_t* out) : out_(out) {}
    // The buffer must have room for every byte written; each write advances out_ past its record.
    void write(const void* record, std::size_t size) {
        std::memcpy(out_, record, size);
        out_ += size;
    }
    template <typename Record>
    void write(const Record& record) {
        write(&record, sizeof record);
    }

private:
    std::uint8_t* out_;
};

// A run of kCustomPictureCount custom pictures: their element records, the picture slot of the
// first, and the element id of the first.
struct CustomPictureRun {
    ImageElement* elements;
    int firstSlot;
    int firstId;
};

}  // namespace

void SkinDocument::layOut() {
    // A toolbox is laid out only when its picture slot holds a picture, however the toolbox option
    // is set.
    const bool toolboxPicture = !pictures[kToolboxSlot].empty();

    // Appends the custom pictures that are enabled and have a size; the others lose their
    // picture from the file until they are imported again.
    auto appendCustomPictures = [&](DirectoryBuilder& builder, CustomPictureRun run) {
        for (int k = 0; k < kCustomPictureCount; ++k) {
            ImageElement& e = run.elements[k];
            int slot = run.firstSlot + k;
            // Both sizes must be nonzero. Clearing the inclusion flag also keeps the picture out
            // of the picture entries built later.
            if (pictureIncluded[slot] != 0 && e.width != 0 && e.height != 0) {
                e.picture = slot;
                builder.append(run.firstId + k, kImageType, sizeof(ImageElement));
            } else {
                pictureIncluded[slot] = 0;
            }
        }
    };

    auto layOutCombo = [&](ComboSection& s, const SectionSnapshot& snap, bool splitLine,
                           bool toolbox, int firstCustomSlot) {
        DirectoryBuilder builder(s.directory, ComboSection::kDirectoryCapacity, snap.dataSize);
        // Each section restarts from its snapshot's fixed entries and data size, so optional
        // elements from an earlier layout do not pile up.
        builder.restore(snap.fixedEntries, snap.elementCount);
        if (splitLine) {
            s.splitLine.alignment = 0;
            s.splitLine.picture = kNoPicture;
            s.splitLine.marginTop = 1;
            s.splitLine.marginBottom = 1;
            builder.append(2, kSplitLineType, sizeof(SplitLineElement));
            // The shared split-line slot is cleared before the sections are laid out, so it is set
            // only if some combo section turns its split line on.
            pictureIncluded[kSplitLineSlot] = 1;
        }
        if (toolbox && toolboxPicture) {
            s.toolbox.picture = kToolboxSlot;
            builder.append(5, kImageType, sizeof(ImageElement));
        }
        // Custom picture ids start at 6, matching the write loop's default case, which indexes
        // customPictures by id - 6.
        appendCustomPictures(builder, {s.customPictures, firstCustomSlot, 6});
        builder.finish();
        s.header.elementCount = builder.count();
        s.dataSize = builder.dataSize();
        // The section's size is its header, 12 bytes per directory entry, then the element data.
        // For example, the four default entries with 480 data bytes give sizeof(WindowHeader) + 48
        // + 480.
        return std::int32_t(sizeof(WindowHeader)) + 12 * builder.count() + builder.dataSize();
    };

    auto layOutSplit = [&](SplitSection& s, const SectionSnapshot& snap, bool toolbox,
                           int firstCompSlot, int firstCandSlot) {
        DirectoryBuilder builder(s.directory, SplitSection::kDirectoryCapacity, snap.dataSize);
        builder.restore(snap.fixedEntries, snap.elementCount);
        if (toolbox && toolboxPicture) {
            s.toolbox.picture = kToolboxSlot;
            builder.append(13, kImageType, sizeof(ImageElement));
        }
        appendCustomPictures(builder, {s.compCustomPictures, firstCompSlot, 14});
        // The composition elements end here. The candidate elements always follow: the text, the
        // two page buttons, then custom pictures with ids from 22.
        const int compCount = builder.count();
        builder.append(19, kCandTextType, sizeof(TextElement));
        builder.append(20, kPageButtonType, sizeof(ButtonElement));
        builder.append(21, kPageButtonType, sizeof(ButtonElement));
        appendCustomPictures(builder, {s.candCustomPictures, firstCandSlot, 22});
        builder.finish();
        s.header.compElementCount = compCount;
        s.header.candElementCount = builder.count() - compCount;
        s.dataSize = builder.dataSize();
        return std::int32_t(sizeof(SplitHeader)) + 12 * builder.count() + builder.dataSize();
    };

    auto layOutStatus = [&]() {
        const SectionSnapshot& snap = sectionSnapshot[kSnapStatus];
        DirectoryBuilder builder(status.directory, StatusSection::kDirectoryCapacity,
                                 snap.dataSize);
        // The status section restores from statusDirectoryTemplate instead of the snapshot's fixed
        // entries, with the snapshot's element count.
        builder.restore(statusDirectoryTemplate, snap.elementCount);
        for (int k = 0; k < kCustomPictureCount; ++k) {
            ImageElement& e = status.customPictures[k];
            int slot = 81 + k;
            int id = kFirstStatusCustomId + k;
            bool on = pictureIncluded[slot] != 0 && e.width != 0 && e.height != 0;
            if (on) {
                e.picture = slot;
                builder.append(id, kImageType, sizeof(ImageElement));
            } else {
                pictureIncluded[slot] = 0;
            }
            // Custom pictures record their shown flag in statusItemShown too, so the compaction
            // below treats them like built-in items.
            statusItemShown[id - kFirstStatusItemId] = on ? 1 : 0;
        }
        builder.finish();

        // Keep the shown elements only, in directory order, with offsets from 0.
        int kept = 0;
        std::uint32_t offset = 0;
        // Skips entries outside the status id range or not shown, and packs the rest to the front.
        // Sizes come from each entry's type and offsets are recomputed from 0, so hidden items
        // leave no gap in the data.
        for (const DirEntry& entry : status.directory) {
            if (entry.id < kFirstStatusItemId || entry.id > kLastStatusElementId ||
                statusItemShown[entry.id - kFirstStatusItemId] == 0) {
                continue;
            }
            std::uint32_t size = entry.type == kStateButtonType    ? sizeof(StateButtonElement)
                                 : entry.type == kStatusButtonType ? sizeof(ButtonElement)
                                                                   : sizeof(ImageElement);
            status.directory[kept++] = {entry.id, entry.type, offset, size};
            offset += size;
        }
        std::fill(status.directory + kept, std::end(status.directory), DirEntry{});
        status.header.elementCount = kept;
        status.dataSize = std::int32_t(offset);

        // Every picture of a hidden built-in item is left out of the file.
        for (const StatusItemInfo& item : kStatusItems) {
            if (statusItemShown[item.id - kFirstStatusItemId] == 0) {
                for (int k = 0; k < item.pictureCount; ++k) {
                    pictureIncluded[item.pictures[k]] = 0;
                }
            }
        }
        return std::int32_t(sizeof(StatusHeader)) + 12 * kept + status.dataSize;
    };

    pictureIncluded[kSplitLineSlot] = 0;
    // appendTopEntry fills topEntries in call order, so the sections take indexes 0 to 5 in the
    // order laid out below.
    topCount = 0;
    topDataSize = 0;
    appendTopEntry(kComboHId,
                   layOutCombo(comboH, sectionSnapshot[kSnapComboH], splitLineOn[kComboH] != 0,
                               toolboxOn[kToolboxComboH] != 0, 26));
    appendTopEntry(kComboVId,
                   layOutCombo(comboV, sectionSnapshot[kSnapComboV], splitLineOn[kComboV] != 0,
                               toolboxOn[kToolboxComboV] != 0, 31));
    appendTopEntry(kSplitHId, layOutSplit(splitH, sectionSnapshot[kSnapSplitH],
                                          toolboxOn[kToolboxSplitH] != 0, 36, 41));
    appendTopEntry(kSplitVId, layOutSplit(splitV, sectionSnapshot[kSnapSplitV],
                                          toolboxOn[kToolboxSplitV] != 0, 46, 51));
    appendTopEntry(kStatusId, layOutStatus());
    appendTopEntry(kCloudPicturesId, sizeof(CloudPictures));

    const std::size_t sectionsSize = std::size_t(topDataSize);
    // The total is kept in 64 bits, so the sum of picture sizes can be checked against
    // kMaxPayloadSize before it is narrowed.
    std::uint64_t total = sectionsSize;
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        const PictureSlot& picture = pictures[std::size_t(slot)];
        if (pictureIncluded[slot] != 0 && !picture.empty()) {
            // Offsets count from the start of the data behind the top directory; the pictures
            // start behind all the section data.
            topEntries[topCount++] = {std::uint16_t(slot), kPictureEntry, std::uint32_t(total),
                                      std::uint32_t(picture.size())};
            total += std::uint64_t(picture.size());
        }
    }
    // Entries from kSectionCount up to pictureEnd are pictures; the settings entry, when present,
    // sits at pictureEnd.
    const int pictureEnd = topCount;
    // The Fcitx 5 settings last, behind the pictures, so that the pictures stay in place.
    const std::vector<std::uint8_t> settings = fcitxSettings.serialize();
    if (!settings.empty()) {
        topEntries[topCount++] = {kFcitxSettingsId, kFcitxSettingsEntry, std::uint32_t(total),
                                  std::uint32_t(settings.size())};
        total += settings.size();
    }

    header.entryCount = topCount;
    header.animationMode = std::uint16_t(animationMode);
    // The whole payload is 12 bytes per top entry plus all the data. For example, 6 section
    // entries and 3 pictures give a 108-byte directory before the data.
    std::uint64_t size = 12 * std::uint64_t(topCount) + total;
    // A payload the reader would refuse is never built.
    if (size > kMaxPayloadSize || !reservePayload(std::size_t(size))) {
        payloadSize = 0;
        return;
    }
    // topDataSize grows to include the pictures and settings only after the size check has passed.
    topDataSize = std::int32_t(total);
    payloadSize = std::size_t(size);
    header.payloadSize = std::uint32_t(size);

    // Records each included picture's slot and revision in directory order, so the next layout can
    // tell whether the picture bytes already in the buffer still fit.
    std::vector<LaidOutPicture> laidOut;
    laidOut.reserve(std::size_t(pictureEnd - kSectionCount));
    // payloadKeys_ is cleared and refilled, so it holds keys only for the slots now in the
    // payload.
    payloadKeys_.fill({});
    for (int i = kSectionCount; i < pictureEnd; ++i) {
        const int slot = topEntries[i].id;
        const PictureSlot& picture = pictures[std::size_t(slot)];
        laidOut.push_back({slot, picture.revision()});
        payloadKeys_[std::size_t(slot)] = pictureKeyOf(slot);
    }
    // Where the pictures start in the payload: behind the directory and the sections.
    const std::size_t dataStart = 12 * std::size_t(topCount);
    const std::size_t picturesAt = dataStart + sectionsSize;
    // The picture bytes are reused only when the same slots, at the same revisions, sit at the
    // same offset. reservePayload clears laidOutPictures_ whenever it reallocates, which forces a
    // rewrite.
    const bool picturesInPlace = laidOut == laidOutPictures_ && picturesAt == laidOutPicturesAt_;

    PayloadWriter out(payload_.get());
    // topEntries are 12-byte directory records, copied as raw memory.
    out.write(topEntries, 12 * std::size_t(topCount));
    auto writeDirectory = [&](const DirEntry* directory, int count) {
        out.write(directory, 12 * std::size_t(count));
    };
    for (const ComboSection* s : {&comboH, &comboV}) {
        out.write(s->header);
        writeDirectory(s->directory, s->header.elementCount);
        for (int i = 0; i < s->header.elementCount; ++i) {
            // Records are written in directory order, so the data follows the offsets the
            // directory gives.
            switch (int id = s->directory[i].id) {
                case 3: out.write(s->compText); break;
                case 4: out.write(s->candText); break;
                case 0: out.write(s->nextPageButton); break;
                case 1: out.write(s->prevPageButton); break;
                case 2: out.write(s->splitLine); break;
                case 5: out.write(s->toolbox); break;
                default: out.write(s->customPictures[id - 6]); break;
            }
        }
    }
    for (const SplitSection* s : {&splitH, &splitV}) {
        out.write(s->header);
        int count = s->header.compElementCount + s->header.candElementCount;
        writeDirectory(s->directory, count);
        for (int i = 0; i < count; ++i) {
            switch (int id = s->directory[i].id) {
                case 12: out.write(s->compText); break;
                case 13: out.write(s->toolbox); break;
                case 19: out.write(s->candText); break;
                case 20: out.write(s->nextPageButton); break;
                case 21: out.write(s->prevPageButton); break;
                default:
                    // Ids below 19 are composition custom pictures, starting at 14; the rest are
                    // candidate ones, starting at 22.
                    out.write(id < 19 ? s->compCustomPictures[id - 14]
                                      : s->candCustomPictures[id - 22]);
                    break;
            }
        }
    }
    out.write(status.header);
    writeDirectory(status.directory, status.header.elementCount);
    for (int i = 0; i < status.header.elementCount; ++i) {
        const DirEntry& entry = status.directory[i];
        // Built-in status items are written with the size from their directory entry; any other
        // shown id is a custom picture.
        if (const void* item = status.item(entry.id)) {
            out.write(item, entry.size);
        } else {
            out.write(status.customPictures[entry.id - kFirstStatusCustomId]);
        }
    }
    CloudPictures cloud = cloudPictures;
    // A copy is written, so the focus switch reflects hasFocusPicture without changing the
    // document's cloudPictures.
    cloud.slots[kFocusPictureSwitch] = hasFocusPicture() ? kFocusPictureSlot : -1;
    out.write(cloud);
    // When the pictures are in place, out stops after the cloud pictures, and the picture bytes
    // from the earlier layout stay in the buffer.
    if (!picturesInPlace) {
        for (int i = kSectionCount; i < pictureEnd; ++i) {
            out.write(pictures[topEntries[i].id].data(), topEntries[i].size);
        }
        laidOutPictures_ = std::move(laidOut);
        laidOutPicturesAt_ = picturesAt;
    }
    if (!settings.empty()) {
        // Settings are placed by offset rather than through out, because out may have stopped
        // before the pictures.
        std::memcpy(payload_.get() + dataStart + topEntries[pictureEnd].offset, settings.data(),
                    settings.size());
    }
}

bool SkinDocument::reservePayload(std::size_t size) {
    // The buffer only grows; a smaller payload reuses it. The max with 1 keeps the array nonempty,
    // and a nothrow new failure leaves capacity 0.
    if (size > payloadCapacity_ || !payload_) {
        payload_.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(size, 1)]);
        payloadCapacity_ = payload_ ? size : 0;
        if (payload_) {
            preferHugePages(payload_.get(), size);
        }
        // A new buffer holds none of the earlier picture bytes, so the reuse record is cleared.
        laidOutPictures_.clear();
        laidOutPicturesAt_ = 0;
    }
    return payload_ != nullptr;
}

}  // namespace tandel
