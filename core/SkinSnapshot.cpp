/*
 * Takes a whole copy of the document's editable state, puts one back, and compares two copies.
 * takeSnapshot lays the document out first, so the directories and data sizes copied with the
 * sections match the elements. It then copies each member into the snapshot. restoreSnapshot
 * writes the same members back and lays out again. Comparison goes member by member: records
 * without padding by their bytes, pictures by where their bytes live, and everything else by its
 * own equality.
 */
#include "SkinSnapshot.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tandel {
namespace {

// Records without padding compare byte for byte.
template <typename Record>
bool sameBytes(const Record& a, const Record& b) {
    // memcmp is meaningful only when every byte belongs to a value, because padding bytes hold
    // unspecified values. The assert stops the build for any record that has padding.
    static_assert(std::has_unique_object_representations_v<Record>);
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Each member is compared on its own, so only the members have to be free of padding, not the
// space between them inside SkinSections.
bool sameSections(const SkinSections& a, const SkinSections& b) {
    return sameBytes(a.comboH, b.comboH) && sameBytes(a.comboV, b.comboV) &&
           sameBytes(a.splitH, b.splitH) && sameBytes(a.splitV, b.splitV) &&
           sameBytes(a.status, b.status) && sameBytes(a.cloudPictures, b.cloudPictures) &&
           sameBytes(a.statusItemShown, b.statusItemShown) &&
           sameBytes(a.splitLineOn, b.splitLineOn) && sameBytes(a.toolboxOn, b.toolboxOn);
}

// Two slots match only when they point at the same bytes, with the same length and the same
// ownership. Equal contents at two different addresses count as different, and the slot's revision
// is never looked at.
bool samePicture(const PictureSlot& a, const PictureSlot& b) {
    return a.data() == b.data() && a.size() == b.size() && a.owned() == b.owned();
}

}  // namespace

bool samePictures(const SkinSnapshot& a, const SkinSnapshot& b) {
    // The two fixed-size arrays are compared slot by slot, in order.
    return std::ranges::equal(a.pictures, b.pictures, samePicture);
}

bool sameState(const SkinSnapshot& a, const SkinSnapshot& b) {
    // openedPayload is compared as a shared_ptr, so two snapshots agree on it only when they hold
    // the very same buffer, not merely equal bytes.
    return sameSections(a.sections, b.sections) && samePictures(a, b) &&
           a.picturePaths == b.picturePaths && a.pictureIncluded == b.pictureIncluded &&
           a.pictureAnimated == b.pictureAnimated && a.animationMode == b.animationMode &&
           sameBytes(a.fontSettings, b.fontSettings) &&
           sameBytes(a.colourSettings, b.colourSettings) &&
           sameBytes(a.openedPictures, b.openedPictures) && a.openedFromFile == b.openedFromFile &&
           a.openedPayload == b.openedPayload && a.openedDataOffset == b.openedDataOffset &&
           a.customNodes == b.customNodes && a.fcitxSettings == b.fcitxSettings;
}

SkinSnapshot SkinDocument::takeSnapshot() {
    // The layout rebuilds the directories and data sizes that are copied with the sections. Two
    // snapshots of the same edits therefore agree in those derived fields.
    layOut();
    SkinSnapshot snapshot;
    // Copies only the SkinSections base of the document.
    snapshot.sections = *this;
    snapshot.pictures = pictures;
    snapshot.picturePaths = picturePaths;
    // The document's arrays are copied into std::array members of the same length. A longer source
    // array would write past the snapshot's array.
    std::ranges::copy(pictureIncluded, snapshot.pictureIncluded.begin());
    std::ranges::copy(pictureAnimated, snapshot.pictureAnimated.begin());
    snapshot.animationMode = animationMode;
    std::ranges::copy(fontSettings, snapshot.fontSettings.begin());
    std::ranges::copy(colourSettings, snapshot.colourSettings.begin());
    std::ranges::copy(openedPictures, snapshot.openedPictures.begin());
    snapshot.openedFromFile = openedFromFile;
    snapshot.openedPayload = openedPayload_;
    snapshot.openedDataOffset = openedDataOffset_;
    snapshot.customNodes = customNodes;
    snapshot.fcitxSettings = fcitxSettings;
    return snapshot;
}

void SkinDocument::restoreSnapshot(const SkinSnapshot& snapshot) {
    // Assigns only the document's SkinSections base. The header and any members not listed below
    // keep their current values.
    static_cast<SkinSections&>(*this) = snapshot.sections;
    // The revisions come back with the bytes, so the layout's picture keys and the pictures
    // already in the payload stay valid for them.
    pictures = snapshot.pictures;
    picturePaths = snapshot.picturePaths;
    std::ranges::copy(snapshot.pictureIncluded, pictureIncluded);
    std::ranges::copy(snapshot.pictureAnimated, pictureAnimated);
    animationMode = snapshot.animationMode;
    std::ranges::copy(snapshot.fontSettings, fontSettings);
    std::ranges::copy(snapshot.colourSettings, colourSettings);
    std::ranges::copy(snapshot.openedPictures, openedPictures);
    openedFromFile = snapshot.openedFromFile;
    openedPayload_ = snapshot.openedPayload;
    openedDataOffset_ = snapshot.openedDataOffset;
    customNodes = snapshot.customNodes;
    fcitxSettings = snapshot.fcitxSettings;
    // Laid out again, so the directories and data sizes match the restored elements and pictures
    // before anything reads them.
    layOut();
}

}  // namespace tandel
