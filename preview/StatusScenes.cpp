/*
 * Draws the status bar straight from the skin document and keeps its decoded pictures between
 * drawings. StatusPictureCache holds one entry per background, custom and item slot; each is
 * loaded again through PictureStore only when the slot's revision differs from the one it was
 * decoded at, and item entries are also split into as many horizontal states as whole frames fit.
 * The caller runs reload before drawing so that background() and custom() match the document,
 * while item() refreshes its own entry on each call. DrawStatusPicture places one slot at its
 * scaled box and draws it from the cache. DrawStatusScenes repeats that for every slot over nine
 * rows, and the two mapping functions pick which picture of a multi-picture item stands in for a
 * slot.
 */
#include "StatusScenes.h"

#include <algorithm>

#include "PictureStore.h"

namespace tandel {
namespace {

// Slot numbers: items run from 62 up to the first custom, so 81 - 62 = 19 item entries, and
// customs 81..85 give 5; the sizes of items_ and customs_ must match these.
constexpr int kBackgroundSlot = 61;
constexpr int kFirstItemSlot = 62;
constexpr int kFirstCustomSlot = 81;
constexpr int kLastCustomSlot = 85;

// The item whose pictures include slot n, or null.
const StatusItemInfo* itemOfPicture(int n) {
    // A linear scan in table order: the first item whose picture list holds n wins.
    for (const StatusItemInfo& item : kStatusItems) {
        if (std::find(item.pictures, item.pictures + item.pictureCount, n) !=
            item.pictures + item.pictureCount) {
            return &item;
        }
    }
    return nullptr;
}

int scaledLength(int value, double scale) {
    // Truncates toward zero, e.g. 15 at scale 1.5 gives 22, not 23.
    return int(value * scale);
}

}  // namespace

void StatusPictureCache::refresh(Entry& entry, const SkinDocument& document, int slot) {
    const PictureSlot& picture = document.pictures[std::size_t(slot)];
    // A new entry has decoded false, so its first refresh always loads; later ones load only when
    // the slot's revision moved.
    if (entry.decoded && entry.revision == picture.revision()) {
        return;
    }
    // A copy of the picture the engine decoded (or will), sharing its pixels.
    entry.picture = picture.empty() ? nullptr
                                    : PictureStore::Instance().load(picture.bytes(),
                                                                    document.pictureKeyOf(slot));
    entry.revision = picture.revision();
    entry.decoded = true;
    // A fresh picture is uncut, so states is cleared for item() to split it again.
    entry.states = 0;
}

void StatusPictureCache::reload(const SkinDocument& document) {
    refresh(background_, document, kBackgroundSlot);
    for (int k = 0; k < int(customs_.size()); ++k) {
        // Index k 0..4 maps to slots 81..85.
        refresh(customs_[std::size_t(k)], document, kFirstCustomSlot + k);
    }
}

RUZizodGdi* StatusPictureCache::custom(int slot) const {
    // The range check keeps slot - kFirstCustomSlot inside customs_.
    if (slot < kFirstCustomSlot || slot > kLastCustomSlot) {
        return nullptr;
    }
    return customs_[std::size_t(slot - kFirstCustomSlot)].picture.get();
}

bool StatusPictureCache::nextFrames() {
    // Reports whether this entry advanced; an absent or still picture reports false.
    auto next = [](Entry& entry) {
        if (!entry.picture || !entry.picture->IsAnimated()) {
            return false;
        }
        entry.picture->NextFrame();
        return true;
    };
    bool moved = next(background_);
    for (Entry& entry : customs_) {
        // next is evaluated before moved so that every custom picture advances; with moved first,
        // the || would stop at the first one that moved.
        moved = next(entry) || moved;
    }
    return moved;
}

RUZizodGdi* StatusPictureCache::item(const SkinDocument& document, int slot, int frameWidth,
                                     int& states) {
    // Cleared first so that every early return reports no states.
    states = 0;
    const int index = slot - kFirstItemSlot;
    // Slots 62..80 map to 0..18; frameWidth is the divisor below, so zero or less is refused.
    if (index < 0 || index >= int(items_.size()) || frameWidth <= 0) {
        return nullptr;
    }
    Entry& entry = items_[std::size_t(index)];
    refresh(entry, document, slot);
    if (!entry.picture) {
        return nullptr;
    }
    // Integer division counts whole frames: a picture 90 wide with frameWidth 30 gives 3 states,
    // with frameWidth 100 gives 0.
    states = entry.picture->GetWidth() / frameWidth;
    if (states != entry.states) {
        // A cut into another count starts from the whole picture again.
        if (entry.states != 0) {
            entry.decoded = false;
            refresh(entry, document, slot);
        }
        entry.picture->SplitHorizontal(states);
        entry.states = states;
    }
    return entry.picture.get();
}

int StatusPreviewPicture(int n, int selectedElement, int selectedSlot) {
    const StatusItemInfo* item = itemOfPicture(n);
    if (item == nullptr || item->pictureCount < 2) {
        return n;
    }
    // The selected item shows the slot the caller selected; every other item shows its first
    // picture.
    return item->id == selectedElement ? selectedSlot : item->pictures[0];
}

int StatusScenePicture(int n, int group) {
    const StatusItemInfo* item = itemOfPicture(n);
    if (item == nullptr || item->pictureCount < 2) {
        return n;
    }
    // The group is clamped to the item's pictures: with two pictures, group 2 gives index 1, its
    // last.
    return item->pictures[std::clamp(group, 0, item->pictureCount - 1)];
}

StatusPictureResult DrawStatusPicture(const SkinDocument& document, StatusPictureCache& cache,
                                      Canvas& canvas, int n, int p, Point origin, double scale,
                                      int state, Rect& box) {
    // p is range-checked before it indexes pictureIncluded.
    if (p < 0 || p >= kSlotCount || document.pictureIncluded[p] == 0) {
        return StatusPictureResult::PassedOver;
    }
    const std::optional<PlacementHead> head = document.statusPictureBox(p);
    if (!head) {
        return StatusPictureResult::PassedOver;
    }
    // With origin (200, 20), scale 1.5 and a head of x 10, y 4, width 30, height 20, the box is
    // {215, 26, 260, 56}.
    const int x = origin.x + scaledLength(head->x, scale);
    const int y = origin.y + scaledLength(head->y, scale);
    box = {x, y, x + scaledLength(head->width, scale), y + scaledLength(head->height, scale)};
    const PictureSlot& bytes = document.pictures[std::size_t(p)];
    // The box is already set, so an empty slot still counts as placed.
    if (bytes.empty()) {
        return StatusPictureResult::Placed;
    }
    // Custom pictures are looked up by n, drawn whole (state -1); item pictures below are looked
    // up by p.
    if (n >= kFirstCustomSlot) {
        if (RUZizodGdi* custom = cache.custom(n)) {
            custom->Draw(canvas, box, -1, 0);
        }
        return StatusPictureResult::Placed;
    }
    int states = 0;
    // The unscaled element width is the frame width, since the states are cut from the unscaled
    // picture.
    RUZizodGdi* item = cache.item(document, p, head->width, states);
    if (item == nullptr) {
        return StatusPictureResult::Placed;
    }
    if (states == 0) {
        return StatusPictureResult::NoWholeState;
    }
    item->Draw(canvas, box, state, 0);
    return StatusPictureResult::Placed;
}

Size DrawStatusScenes(const SkinDocument& document, StatusPictureCache& cache, Canvas& canvas,
                      double scale, double pixelRatio) {
    // Reflects the document only as of the caller's last reload.
    RUZizodGdi* background = cache.background();
    const int bgWidth = background != nullptr ? scaledLength(background->GetWidth(), scale) : 0;
    const int bgHeight = background != nullptr ? scaledLength(background->GetHeight(), scale) : 0;
    // The scene's own spacing uses pixelRatio, not scale: at pixelRatio 2 the rows start at x 400
    // and are 40 apart.
    const int left = scaledLength(200, pixelRatio), gap = scaledLength(20, pixelRatio);
    int y = gap;
    for (int group = 0; group < 3; ++group) {
        for (int state = 0; state < 3; ++state) {
            if (background != nullptr) {
                background->Draw(canvas, {left, y, left + bgWidth, y + bgHeight}, -1, 0);
            }
            // Counting down draws the lower slots last, over the customs and higher items.
            for (int n = kLastCustomSlot; n >= kFirstItemSlot; --n) {
                Rect box;
                DrawStatusPicture(document, cache, canvas, n, StatusScenePicture(n, group),
                                  {left, y}, scale, state, box);
            }
            // Without a background each row takes only the gap.
            y += bgHeight + gap;
        }
    }
    // With bgHeight 30 and gap 20, y ends at 20 + 9 × 50 = 470.
    return {left + bgWidth, y};
}

}  // namespace tandel
