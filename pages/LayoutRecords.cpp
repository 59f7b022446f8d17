/*
 * Maps an element binding onto the record it edits inside SkinSections. Two private helpers pick
 * the layout section: comboSection answers only for split flag 0 and splitSection only for 1, so
 * at most one is non-null. Each lookup tries them in turn and gives null when both are null. The
 * plural lookups return one record from every layout, in the order combined horizontal, combined
 * vertical, split horizontal, split vertical, for values the layouts share.
 */
#include "LayoutRecords.h"

#include "ElementPage.h"

namespace tandel {
namespace {

ComboSection* comboSection(SkinSections& sections, const ElementBinding& binding) {
    if (binding.splitFlag != 0) {
        return nullptr;
    }
    switch (binding.windowKind) {
        case 3: return &sections.comboH;
        case 4: return &sections.comboV;
        default: return nullptr;
    }
}

SplitSection* splitSection(SkinSections& sections, const ElementBinding& binding) {
    if (binding.splitFlag != 1) {
        return nullptr;
    }
    switch (binding.windowKind) {
        case 3: return &sections.splitH;
        case 4: return &sections.splitV;
        default: return nullptr;
    }
}

}  // namespace

// Example: control 12 in window kind 4 with split flag 1 is a composition box, so it reaches
// splitV.compText. Control 5 returns null before any section is looked up.
TextElement* TextBoxRecord(SkinSections& sections, const ElementBinding& binding) {
    const bool composition = binding.controlId == 3 || binding.controlId == 12;
    if (!composition && binding.controlId != 4 && binding.controlId != 19) {
        return nullptr;
    }
    if (ComboSection* combo = comboSection(sections, binding)) {
        return composition ? &combo->compText : &combo->candText;
    }
    if (SplitSection* split = splitSection(sections, binding)) {
        return composition ? &split->compText : &split->candText;
    }
    return nullptr;
}

ImageElement* ToolboxRecord(SkinSections& sections, const ElementBinding& binding) {
    if (ComboSection* combo = comboSection(sections, binding)) {
        return &combo->toolbox;
    }
    if (SplitSection* split = splitSection(sections, binding)) {
        return &split->toolbox;
    }
    return nullptr;
}

std::uint8_t* ToolboxShownByte(SkinSections& sections, const ElementBinding& binding) {
    // The validity check comes first because the index below falls back to the horizontal
    // constants for any window kind other than 4.
    if (comboSection(sections, binding) == nullptr && splitSection(sections, binding) == nullptr) {
        return nullptr;
    }
    const int index = binding.windowKind == 4
                          ? (binding.splitFlag != 0 ? kToolboxSplitV : kToolboxComboV)
                          : (binding.splitFlag != 0 ? kToolboxSplitH : kToolboxComboH);
    return &sections.toolboxOn[index];
}

std::array<ImageElement*, 4> ToolboxRecords(SkinSections& sections) {
    return {&sections.comboH.toolbox, &sections.comboV.toolbox, &sections.splitH.toolbox,
            &sections.splitV.toolbox};
}

bool IsNextPageButton(std::int32_t controlId) {
    return controlId == 0 || controlId == 20;
}

// Any control id other than 0 or 20 gets the previous-page button; the control id is not checked
// further.
ButtonElement* PageButtonRecord(SkinSections& sections, const ElementBinding& binding) {
    const bool next = IsNextPageButton(binding.controlId);
    if (ComboSection* combo = comboSection(sections, binding)) {
        return next ? &combo->nextPageButton : &combo->prevPageButton;
    }
    if (SplitSection* split = splitSection(sections, binding)) {
        return next ? &split->nextPageButton : &split->prevPageButton;
    }
    return nullptr;
}

std::array<ButtonElement*, 4> PageButtonRecords(SkinSections& sections, bool nextPage) {
    if (nextPage) {
        return {&sections.comboH.nextPageButton, &sections.comboV.nextPageButton,
                &sections.splitH.nextPageButton, &sections.splitV.nextPageButton};
    }
    return {&sections.comboH.prevPageButton, &sections.comboV.prevPageButton,
            &sections.splitH.prevPageButton, &sections.splitV.prevPageButton};
}

ImageElement* CustomPictureRecord(SkinSections& sections, std::int32_t pictureSlot) {
    // Slots come in six consecutive groups of kCustomPictureCount, one group per picture set. The
    // combined layouts have one set each, and the split layouts have one set for the composition
    // part and one for the candidate part.
    if (pictureSlot < 26 || pictureSlot >= 26 + 6 * kCustomPictureCount) {
        return nullptr;
    }
    // Example, if kCustomPictureCount were 5: slot 38 gives offset 12, group 12 / 5 = 2 and index
    // 12 % 5 = 2, so it reaches splitH.compCustomPictures[2].
    const int k = (pictureSlot - 26) % kCustomPictureCount;
    switch ((pictureSlot - 26) / kCustomPictureCount) {
        case 0: return &sections.comboH.customPictures[k];
        case 1: return &sections.comboV.customPictures[k];
        case 2: return &sections.splitH.compCustomPictures[k];
        case 3: return &sections.splitH.candCustomPictures[k];
        case 4: return &sections.splitV.compCustomPictures[k];
        // Only group 5 reaches the default, because the range check above rejects every larger
        // slot.
        default: return &sections.splitV.candCustomPictures[k];
    }
}

}  // namespace tandel
