// The records of the candidate-window layouts that the element pages edit. A layout is named by
// window kind (3 horizontal, 4 vertical) and split flag (0 combined, 1 split); any other kind or
// flag names none, and the lookups give null.
#pragma once

#include <array>
#include <cstdint>

#include "SkinSections.h"

namespace tandel {

struct ElementBinding;

// The composition (control 3 or 12) or candidate (4 or 19) text box of the bound layout.
TextElement* TextBoxRecord(SkinSections& sections, const ElementBinding& binding);

ImageElement* ToolboxRecord(SkinSections& sections, const ElementBinding& binding);
// The bound layout's byte that shows or hides its toolbox.
std::uint8_t* ToolboxShownByte(SkinSections& sections, const ElementBinding& binding);
// The toolbox of every layout: its picture and size are shared.
std::array<ImageElement*, 4> ToolboxRecords(SkinSections& sections);

// The next-page ("右翻页", control 0 or 20) or previous-page button of the bound layout.
bool IsNextPageButton(std::int32_t controlId);
ButtonElement* PageButtonRecord(SkinSections& sections, const ElementBinding& binding);
// This side's button in every layout: its picture and size are shared.
std::array<ButtonElement*, 4> PageButtonRecords(SkinSections& sections, bool nextPage);

// The custom picture record that shows picture slot 26..55; null for any other slot.
ImageElement* CustomPictureRecord(SkinSections& sections, std::int32_t pictureSlot);

}  // namespace tandel
