/*
 * Lays out, draws and hit-tests the candidate list. ZODTextCandControl owns nine candidate items
 * and a tip control, reads the current page from the scheme on each Layout and places the items in
 * a row or a column. Each item maps its position to a CandidateRecord through MapCandIndex and
 * measures a label, then its text (plain, two-part, or switched between two fonts at brackets),
 * then an optional icon. The first item adds the scheme's comment before its text, and the second
 * shows cloud-state pictures. When the mode flags ask for a V or U tip, the tip control takes the
 * list's place. Items measure from the origin and are moved by Offset; Draw, OnMouse and Offset
 * reuse the rectangles that Layout stored.
 */
#include "CandidateControls.h"

#include <algorithm>
#include <string_view>

#include "Dpi.h"
#include "SkinParser.h"
#include "TextFormat.h"

namespace tandel {
namespace {

// A comment is the scenario's zero-terminated string; one longer than a candidate is cut.
constexpr int kMaxCommentLength = 128;
// The text array's capacity (128) bounds every length read from a record.
constexpr int kMaxCandidateLength = int(std::size(CandidateRecord{}.text));

// Create copies this slot from a custom skin into the cache as the focus mark picture.
constexpr int kFocusPictureSlot = 24;
constexpr int kFocusPictureSwitch = 5;  // the CloudPictures value that enables it
constexpr int kLinkIconPicture = 1;     // the CloudPictures value of the cloud-link icon

// These views are measured and drawn with their own sizes; the asserts fix each length in UTF-16
// units.
constexpr std::u16string_view kUTip = u"·笔画、拆字输入，如：u'hspn（木），u'mg（杆）";
constexpr std::u16string_view kVTip[] = {u"·数字（如：v123）", u"·日期（如：v2016/1/1）",
                                         u"·算式（如：v1+2）", u"·函数（如：vlog(2)）"};
constexpr std::u16string_view kVTipLink = u"查看函数列表";
static_assert(kUTip.size() == 28 && kVTipLink.size() == 6);
static_assert(kVTip[0].size() == 11 && kVTip[1].size() == 16 && kVTip[2].size() == 11 &&
              kVTip[3].size() == 14);

std::uint32_t flagsOf(const CandidateRecord& record) {
    return std::uint32_t(record.flags);
}

// The length the record gives, within its array and its text.
int lengthOf(const CandidateRecord& record) {
    // record.length is capped at the array's 128 characters before boundedLength limits it to the
    // text; a length of 300 is first cut to 128.
    return boundedLength(record.text, std::min(int(record.length), kMaxCandidateLength));
}

bool isTwoPart(const CandidateRecord& record) {
    // Either bit marks a two-part candidate, but it also needs two characters, so both a first
    // character and a rest exist.
    return (flagsOf(record) & (kCandidateTwoPart | kCandidateTwoPartAlt)) != 0 &&
           lengthOf(record) >= 2;
}

bool carriesCloudLink(const CandidateRecord& record) {
    const std::uint32_t f = flagsOf(record);
    // A record with bits A and B set and also 0x400 set carries no link.
    return (f & kCandidateCloudLinkA) != 0 && (f & kCandidateCloudLinkB) != 0 &&
           (f & kCandidateCloudLinkUnless) == 0;
}

bool isCloud(const CandidateRecord& record) {
    return (flagsOf(record) & kCandidateCloud) != 0;
}

// The picture slot the skin names for cloud picture index, or the default when the payload
// has no cloud pictures.
int cloudPictureSlot(ParseContext* context, int index) {
    CloudPictures pictures;
    // The section is looked up on each call; a payload without cloud pictures falls through to the
    // default.
    if (context != nullptr && readRecord(findSection(*context, kCloudPicturesId), pictures)) {
        return pictures.slots[index];
    }
    // The fallback slots 19 to 23 match the built-in skin's own table.
    return 19 + index;
}

bool tipModeOf(ISchemeInfo* scheme) {
    // Only the V and U tip bits switch the list to the tip; the composition tip bit alone does
    // not.
    return scheme != nullptr && (scheme->GetModeFlags() & (kModeVTip | kModeUTip)) != 0;
}

// A picture renderer loaded with slot, and the picture's size at the current DPI.
std::unique_ptr<IRender> loadIcon(ParseContext* context, int slot, Size& size) {
    ResourceCache* cache = context != nullptr ? context->cache : nullptr;
    // system means the built-in skin; it selects the renderer kind and how the picture size is
    // DPI-scaled.
    const bool system = context != nullptr && context->customSkin == 0;
    std::unique_ptr<IRender> render = CreateRender(cache, system ? 0 : 1, kImageType);
    // When the picture cannot be made available, the renderer is returned without an image, and
    // size is whatever its GetImageRect reports.
    if (context != nullptr && loadPicture(*context, slot)) {
        render->LoadImage(slot, nullptr, nullptr);
    }
    const Rect picture = render->GetImageRect();
    const CDPI& dpi = CDPI::Instance();
    size = {dpi.Scaled(picture.width(), system), dpi.Scaled(picture.height(), system)};
    return render;
}

}  // namespace

// ---- One candidate ----------------------------------------------------------------------------

int ZODTextControl::Create(std::span<const std::uint8_t>, ParseContext* context) {
    // Without a renderer the item gets no link icon and Create reports failure.
    if (!createRender(context)) {
        return 0;
    }
    // Every item loads the cloud-link icon from cloud picture index 1.
    linkIcon_ = loadIcon(context, cloudPictureSlot(context, kLinkIconPicture), linkIconSize_);
    return 1;
}

int ZODTextControl::position() const {
    // Example: id kFirstCandidateId + 3 gives position 3; ids outside the nine slots give -1,
    // which makes Layout and Draw return 0.
    const int p = id_ - kFirstCandidateId;
    return p >= 0 && p < kCandidateSlots ? p : -1;
}

const CandidateRecord* ZODTextControl::candidate() const {
    ISchemeInfo* s = scheme();
    if (s == nullptr || position() < 0) {
        return nullptr;
    }
    // The scheme maps the page position to its record index, and the result is narrowed to 16
    // bits.
    return s->GetCand(std::uint16_t(s->MapCandIndex(position())));
}

int ZODTextControl::SetFont(int index) {
    return render_ ? render_->SetFontIndex(index) : 0;
}

int ZODTextControl::SetColor(int index) {
    return render_ ? render_->SetColorIndex(index) : 0;
}

Size ZODTextControl::measure(const char16_t* text, int length, int font) const {
    Size size;
    if (render_) {
        render_->SetFontIndex(font);
        // The font is switched only for the measurement and set back to kCandFont afterwards.
        // Before any layout there is no context, so a null canvas is passed.
        render_->MeasureText(context_ != nullptr ? context_->canvas : nullptr, text, length, &size);
        render_->SetFontIndex(kCandFont);
    }
    return size;
}

// An opening bracket switches to the aux font with g2 before it; a closing bracket is measured in
// the aux font, then the font switches back with g2 after it. Example "ab(c)": a and b in the
// candidate font, g2, then (, c and ) in the aux font, then g2.
Size ZODTextControl::measureBracketed(const char16_t* text, int length, int g2) const {
    Size total;
    int font = kCandFont;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'(') {
            font = kCandAuxFont;
            total.cx += g2;
        }
        const Size size = measure(&text[i], 1, font);
        total.cx += size.cx;
        total.cy = std::max(total.cy, size.cy);
        if (text[i] == u')') {
            font = kCandFont;
            total.cx += g2;
        }
    }
    return total;
}

void ZODTextControl::drawBracketed(Canvas* canvas, const Rect& area, const char16_t* text,
                                   int length, int g2) const {
    // Draws one character at a time, advancing exactly as measureBracketed did, so the drawn width
    // matches the measured one.
    int x = area.left;
    int font = kCandFont;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'(') {
            font = kCandAuxFont;
            x += g2;
        }
        const int width = measure(&text[i], 1, font).cx;
        const Rect cell{x, area.top, x + width, area.bottom};
        render_->SetFontIndex(font);
        render_->DrawText(canvas, &cell, &text[i], 1, kDtNoPrefix);
        x += width;
        if (text[i] == u')') {
            font = kCandFont;
            x += g2;
        }
    }
    // Leaves the renderer on kCandFont, the font the other draw steps expect.
    render_->SetFontIndex(kCandFont);
}

int ZODTextControl::Layout(ContextHead* head) {
    // Every stored rectangle and the icon are reset first, so a failed layout leaves nothing stale
    // for Draw or OnMouse.
    context_ = layoutContext(head);
    rect_ = labelRect_ = textRect_ = iconRect_ = {};
    labelWidth_ = 0;
    brackets_ = false;
    icon_ = nullptr;
    iconAsIs_ = false;
    if (context_ == nullptr || position() < 0 || !render_ || scheme() == nullptr) {
        return 0;
    }
    // Order matters: the label sets rect_.right to its width, the text starts there, and the icon
    // follows the text. options[5] turns icons on.
    SetFont(kCandFont);
    MeasureLabel();
    labelWidth_ = rect_.right;
    MeasureText();
    MeasureIcon(context_->options[5]);
    return 1;
}

bool ZODTextControl::labelShown() const {
    ISchemeInfo* s = scheme();
    const int p = position();
    // Only position 0 can hide its label, when the scheme says index 0 is not visible.
    return s != nullptr && p >= 0 && (p != 0 || s->IsIndexVisible());
}

std::array<char16_t, 2> ZODTextControl::label() const {
    // Position 2 gives "3." with digits or "c." with letters.
    return {char16_t((scheme()->UseLetterIndex() ? u'a' : u'1') + position()), u'.'};
}

void ZODTextControl::MeasureLabel() {
    labelRect_ = {};
    if (!labelShown()) {
        return;
    }
    const Size size = measure(label().data(), 2, kCandFont);
    labelRect_ = {0, 0, size.cx, size.cy};
    rect_.right = size.cx;
    rect_.bottom = size.cy;
}

// The text rect starts at x0 and includes a trailing g2 gap. Two-part example: a first character
// of width 16, g2 of 4 and a rest of width 20 give right = x0 + 40; brackets are never used for
// two-part text.
void ZODTextControl::measureCandidate(const CandidateRecord& record, int x0, bool brackets) {
    const int g2 = TextGaps::current().g2;
    const int length = lengthOf(record);
    brackets_ = false;
    if (isTwoPart(record)) {
        const Size first = measure(record.text, 1, kCandFont);
        textRect_ = {x0, 0, x0 + first.cx + g2, first.cy};
        textRect_.right += measure(record.text + 1, length - 1, kCandAuxFont).cx;
    } else {
        brackets_ = brackets;
        const Size size = brackets ? measureBracketed(record.text, length, g2)
                                   : measure(record.text, length, kCandFont);
        textRect_ = {x0, 0, x0 + size.cx + g2, size.cy};
    }
    rect_.right = textRect_.right;
    // The height is the larger of the label and the text.
    rect_.bottom = std::max(rect_.bottom, textRect_.bottom);
}

void ZODTextControl::MeasureText() {
    const CandidateRecord* record = candidate();
    if (record == nullptr || lengthOf(*record) == 0) {
        return;
    }
    // Brackets apply only when the record does not forbid them and its text contains an opening
    // bracket.
    const bool brackets = (flagsOf(*record) & kCandidateNoBrackets) == 0 &&
                          containsChar(record->text, lengthOf(*record), u'(');
    measureCandidate(*record, rect_.right, brackets);
}

void ZODTextControl::placeIcon(IRender* render, Size size, int top, bool asIs) {
    // The icon is appended at the current right edge and widens rect_; the bottom does not grow
    // with it.
    iconRect_ = {rect_.right, top, rect_.right + size.cx, top + size.cy};
    rect_.right = iconRect_.right;
    icon_ = render;
    iconAsIs_ = asIs;
}

bool ZODTextControl::placeLinkIcon(const CandidateRecord& record) {
    if (!carriesCloudLink(record)) {
        return false;
    }
    // The link icon is raised by g2.
    placeIcon(linkIcon_.get(), linkIconSize_, -TextGaps::current().g2, false);
    return true;
}

void ZODTextControl::MeasureIcon(int flag) {
    iconRect_ = {};
    icon_ = nullptr;
    // With icons off (flag 0) no icon is placed.
    if (flag == 0) {
        return;
    }
    if (const CandidateRecord* record = candidate()) {
        placeLinkIcon(*record);
    }
}

int ZODTextControl::Draw(Canvas* canvas, const Rect* clip) {
    if (!render_ || canvas == nullptr || position() < 0 || scheme() == nullptr || !mayDraw(clip)) {
        return 0;
    }
    SetFont(kCandFont);
    DrawLabel(canvas);
    DrawText(canvas);
    DrawIcon(canvas);
    return 1;
}

void ZODTextControl::DrawLabel(Canvas* canvas) {
    if (!render_ || !labelShown()) {
        return;
    }
    render_->SetFontIndex(kCandFont);
    render_->DrawText(canvas, &labelRect_, label().data(), 2, kDtNoPrefix);
}

void ZODTextControl::drawCandidate(Canvas* canvas, const CandidateRecord& record) const {
    const int length = lengthOf(record);
    if (isTwoPart(record)) {
        render_->SetFontIndex(kCandFont);
        render_->DrawText(canvas, &textRect_, record.text, 1, kDtNoPrefix);
        render_->SetFontIndex(kCandAuxFont);
        // Both parts share textRect_. The rest is right-aligned, so it starts after the first
        // character plus the g2 gap that measureCandidate put between them.
        render_->DrawText(canvas, &textRect_, record.text + 1, length - 1, kDtRight | kDtNoPrefix);
        render_->SetFontIndex(kCandFont);
    } else if (brackets_) {
        drawBracketed(canvas, textRect_, record.text, length, TextGaps::current().g2);
    } else {
        render_->SetFontIndex(kCandFont);
        render_->DrawText(canvas, &textRect_, record.text, length, kDtNoPrefix);
    }
}

void ZODTextControl::DrawText(Canvas* canvas) {
    const CandidateRecord* record = candidate();
    if (!render_ || record == nullptr || lengthOf(*record) == 0) {
        return;
    }
    drawCandidate(canvas, *record);
}

void ZODTextControl::DrawIcon(Canvas* canvas) {
    if (icon_ == nullptr || !render_) {
        return;
    }
    const int colour = render_->GetColorIndex();
    // The icon is drawn as-is when marked so (cloud state 3) or when the item is in the candidate
    // colour; otherwise it is tinted with the item's colour, such as the focus colour.
    if (iconAsIs_ || colour == kCandColour) {
        icon_->DrawImage(canvas, &iconRect_, 0);
    } else {
        icon_->DrawTinted(canvas, &iconRect_, colour);
    }
}

void ZODTextControl::Offset(int dx, int dy) {
    rect_ = rect_.offset(dx, dy);
    labelRect_ = labelRect_.offset(dx, dy);
    textRect_ = textRect_.offset(dx, dy);
    iconRect_ = iconRect_.offset(dx, dy);
}

// ---- The first candidate ----------------------------------------------------------------------

int ZODFixTextControl::Layout(ContextHead* head) {
    // Cleared before the base Layout, whose MeasureText call fills it again.
    commentRect_ = {};
    return ZODTextControl::Layout(head);
}

void ZODFixTextControl::MeasureText() {
    commentRect_ = {};
    const CandidateRecord* record = candidate();
    if (record == nullptr || lengthOf(*record) == 0) {
        return;
    }
    const int x0 = rect_.right;
    // Two-part candidates get no comment and no brackets.
    if (isTwoPart(*record)) {
        measureCandidate(*record, x0, false);
        return;
    }
    const std::uint32_t flags = flagsOf(*record);
    // The comment may be null; boundedLength keeps at most 128 characters of it.
    const char16_t* comment = scheme()->GetCandComment();
    const int commentLength = boundedLength(comment, kMaxCommentLength);
    // One opening bracket, in either the text or the comment, makes both of them measured
    // bracketed.
    const bool brackets = (flags & kCandidateNoBrackets) == 0 &&
                          (containsChar(record->text, lengthOf(*record), u'(') ||
                           containsChar(comment, commentLength, u'('));
    // A zero-width rect at x0 lets the text start at x0 when no comment is measured.
    commentRect_ = {x0, 0, x0, 0};
    if (comment != nullptr && brackets) {
        const Size size = measureBracketed(comment, commentLength, TextGaps::current().g2);
        commentRect_ = {x0, 0, x0 + size.cx, size.cy};
    } else if (comment != nullptr && (flags & (kCandidateNoBrackets | kCandidateNoComment)) == 0) {
        const Size size = measure(comment, commentLength, kCandFont);
        commentRect_ = {x0, 0, x0 + size.cx, size.cy};
    }
    // The candidate text starts where the comment ends.
    measureCandidate(*record, commentRect_.right, brackets);
}

void ZODFixTextControl::DrawText(Canvas* canvas) {
    ISchemeInfo* s = scheme();
    const char16_t* comment = s != nullptr ? s->GetCandComment() : nullptr;
    // The comment is drawn in kCommentColour, then the item's colour is restored. Layout sets that
    // colour (focus or candidate) and the text drawn next relies on it.
    if (render_ && comment != nullptr) {
        const int commentLength = boundedLength(comment, kMaxCommentLength);
        const int previous = render_->GetColorIndex();
        render_->SetColorIndex(kCommentColour);
        if (brackets_) {
            drawBracketed(canvas, commentRect_, comment, commentLength, TextGaps::current().g2);
        } else {
            render_->SetFontIndex(kCandFont);
            render_->DrawText(canvas, &commentRect_, comment, commentLength, kDtNoPrefix);
        }
        render_->SetColorIndex(previous);
    }
    ZODTextControl::DrawText(canvas);
}

void ZODFixTextControl::Offset(int dx, int dy) {
    ZODTextControl::Offset(dx, dy);
    commentRect_ = commentRect_.offset(dx, dy);
}

// ---- The second candidate ---------------------------------------------------------------------

int ZODCloudTextControl::Create(std::span<const std::uint8_t> record, ParseContext* context) {
    // Loads the pictures of cloud indices 0 to kStates-1 before the base Create loads the link
    // icon.
    for (int s = 0; s < kStates; ++s) {
        states_[std::size_t(s)] =
            loadIcon(context, cloudPictureSlot(context, s), stateSizes_[std::size_t(s)]);
    }
    return ZODTextControl::Create(record, context);
}

bool ZODCloudTextControl::textless(const CandidateRecord& record) const {
    // A cloud candidate shows its text only in cloud state 1.
    return isCloud(record) && scheme()->GetCloudState() != 1;
}

void ZODCloudTextControl::MeasureText() {
    const CandidateRecord* record = candidate();
    if (record != nullptr && textless(*record)) {
        return;
    }
    ZODTextControl::MeasureText();
}

void ZODCloudTextControl::DrawText(Canvas* canvas) {
    const CandidateRecord* record = candidate();
    if (record != nullptr && textless(*record)) {
        return;
    }
    ZODTextControl::DrawText(canvas);
}

void ZODCloudTextControl::MeasureIcon(int flag) {
    iconRect_ = {};
    icon_ = nullptr;
    const CandidateRecord* record = flag != 0 ? candidate() : nullptr;
    // The link icon takes priority; records that are not cloud candidates get no state picture.
    if (record == nullptr || placeLinkIcon(*record) || !isCloud(*record)) {
        return;
    }
    const int state = scheme()->GetCloudState();
    // States 0, 2 and 3 show that state's picture at the top, with state 3 drawn untinted. State 1
    // shows only with text and is raised by g2. Other states show nothing.
    if (state == 0 || state == 2 || state == 3) {
        placeIcon(states_[std::size_t(state)].get(), stateSizes_[std::size_t(state)], rect_.top,
                  state == 3);
    } else if (state == 1 && lengthOf(*record) > 0) {
        placeIcon(states_[1].get(), stateSizes_[1], rect_.top - TextGaps::current().g2, false);
    }
}

// Returns 1 for any point inside the item. hit is set to 2 only for a link or cloud state 1 or 4;
// otherwise result is left as it was.
int ZODCloudTextControl::OnMouse(int, int x, int y, int, MouseResult* result) {
    if (!rect_.contains(x, y)) {
        return 0;
    }
    const CandidateRecord* record = candidate();
    if (result != nullptr && record != nullptr) {
        const int state = isCloud(*record) ? scheme()->GetCloudState() : -1;
        if (carriesCloudLink(*record) || state == 1 || state == 4) {
            result->hit = 2;
        }
    }
    return 1;
}

// ---- The input-mode tip -----------------------------------------------------------------------

int ZODCandTipControl::Create(std::span<const std::uint8_t>, ParseContext* context) {
    if (!createRender(context)) {
        return 0;
    }
    // This font is used only by the V tip's link text.
    makeTextFont(context, kLinkFont, nullptr);
    render_->SetFontIndex(kCandFont);
    render_->SetColorIndex(kCandColour);
    return 1;
}

std::uint8_t ZODCandTipControl::modeFlags() const {
    ISchemeInfo* s = scheme();
    return s != nullptr ? s->GetModeFlags() : 0;
}

int ZODCandTipControl::Layout(ContextHead* head) {
    context_ = layoutContext(head);
    rect_ = linkRect_ = {};
    if (context_ == nullptr || !render_) {
        return 0;
    }
    const std::uint8_t flags = modeFlags();
    // The U tip wins when both tip bits are set.
    if ((flags & kModeUTip) != 0) {
        const Size size = measure(kUTip.data(), int(kUTip.size()), kCandFont);
        rect_ = {0, 0, size.cx, size.cy};
        return 1;
    }
    if ((flags & kModeVTip) != 0) {
        int width = 0, height = 0;
        for (std::u16string_view line : kVTip) {
            const Size size = measure(line.data(), int(line.size()), kCandFont);
            width = std::max(width, size.cx);
            height += size.cy;
        }
        const Size link = measure(kVTipLink.data(), int(kVTipLink.size()), kLinkFont);
        // Example: a widest line of 120, lines adding up to 80 high and a 50 x 20 link give a
        // linkRect of {120, 60, 170, 80} and a control 170 x 80.
        linkRect_ = {width, height - link.cy, width + link.cx, height};
        rect_ = {0, 0, width + link.cx, height};
        return 1;
    }
    return 0;
}

int ZODCandTipControl::Draw(Canvas* canvas, const Rect* clip) {
    if (!render_ || canvas == nullptr || scheme() == nullptr || !mayDraw(clip)) {
        return 0;
    }
    const std::uint8_t flags = modeFlags();
    render_->SetColorIndex(kCandColour);
    render_->SetFontIndex(kCandFont);
    if ((flags & kModeUTip) != 0) {
        render_->DrawText(canvas, &rect_, kUTip.data(), int(kUTip.size()), kDtNoPrefix);
        return 1;
    }
    if ((flags & kModeVTip) == 0) {
        return 0;
    }
    const int height = rect_.height();
    for (int k = 0; k < int(std::size(kVTip)); ++k) {
        // The four lines split the height into quarters: with a height of 80 they take 0 to 20, 20
        // to 40, 40 to 60 and 60 to 80.
        const Rect line{rect_.left, rect_.top + k * height / 4, rect_.right,
                        rect_.top + (k + 1) * height / 4};
        const std::u16string_view text = kVTip[std::size_t(k)];
        render_->DrawText(canvas, &line, text.data(), int(text.size()),
                          kDtSingleLine | kDtNoPrefix);
    }
    render_->SetFontIndex(kLinkFont);
    render_->DrawText(canvas, &linkRect_, kVTipLink.data(), int(kVTipLink.size()), kDtNoPrefix);
    render_->SetFontIndex(kCandFont);
    return 1;
}

int ZODCandTipControl::OnMouse(int message, int x, int y, int, MouseResult* result) {
    if (!rect_.contains(x, y)) {
        return 0;
    }
    if (result != nullptr) {
        if (linkRect_.contains(x, y)) {
            result->hit = 2;
            // Command 4 is set only on button-up over the link; the rest of the tip reports hit 1.
            if (message == kButtonUp) {
                result->command = 4;
            }
        } else {
            result->hit = 1;
        }
    }
    return 1;
}

void ZODCandTipControl::Offset(int dx, int dy) {
    rect_ = rect_.offset(dx, dy);
    linkRect_ = linkRect_.offset(dx, dy);
}

// ---- The list ---------------------------------------------------------------------------------

int ZODTextCandControl::Create(std::span<const std::uint8_t> record, ParseContext* context) {
    TextElement element;
    if (!readRecord(record, element)) {
        return 0;
    }
    const CDPI& dpi = CDPI::Instance();
    // The element's margins are DPI-scaled once, at creation.
    marginTop_ = dpi.Scaled(element.marginTop);
    marginBottom_ = dpi.Scaled(element.marginBottom);
    marginLeft_ = dpi.Scaled(element.marginLeft);
    marginRight_ = dpi.Scaled(element.marginRight);
    // Read at creation: set by an earlier findSection lookup of id 1, 3 or 86 on this context.
    vertical_ = context != nullptr && context->vertical != 0;
    makeTextFont(context, kCandFont, &element);
    makeTextFont(context, kCandAuxFont, &element);
    ResourceCache* cache = context != nullptr ? context->cache : nullptr;
    if (cache != nullptr) {
        // setColour may replace the element's colour with the built-in theme's.
        cache->setColour(kCandColour, element.colour);
    }

    // Position 0 is the comment item, position 1 the cloud item, positions 2 to 8 plain items.
    items_[0] = std::make_unique<ZODFixTextControl>(kFixTextType, kFirstCandidateId);
    items_[1] = std::make_unique<ZODCloudTextControl>(kCloudTextType, kFirstCandidateId + 1);
    for (int p = 2; p < kCandidateSlots; ++p) {
        items_[std::size_t(p)] = std::make_unique<ZODTextControl>(kTextType, kFirstCandidateId + p);
    }
    for (const std::unique_ptr<ZODTextControl>& item : items_) {
        // Each item gets the list's record; the plain item Create ignores it.
        item->Create(record, context);
        item->SetFont(kCandFont);
        item->SetColor(kCandColour);
    }
    // Only a horizontal list gets a minimum row height: the candidate font's height for a
    // one-character sample.
    minRowHeight_ = 0;
    if (!vertical_ && items_[0]->render() != nullptr) {
        Size size;
        if (items_[0]->render()->MeasureText(nullptr, u"一", 1, &size)) {
            minRowHeight_ = size.cy;
        }
    }
    tip_ = std::make_unique<ZODCandTipControl>(kCandTipType, kCandTipId);
    tip_->Create(record, context);

    CloudPictures pictures;
    // The focus mark exists only for a custom skin whose cloud pictures enable it (index 5 not -1)
    // and that has bytes for slot 24. The built-in table holds -1 there.
    if (context != nullptr && context->customSkin != 0 && cache != nullptr &&
        readRecord(findSection(*context, kCloudPicturesId), pictures) &&
        pictures.slots[kFocusPictureSwitch] != -1 && context->data != nullptr &&
        context->entries[kFocusPictureSlot].size != 0) {
        const DirEntry& entry = context->entries[kFocusPictureSlot];
        cache->storePicture(kFocusPictureSlot, context->data + entry.offset, entry.size);
        // render_ is created only here, so Draw draws a focus mark only when this picture was
        // loaded.
        createRender(context);
        render_->LoadImage(kFocusPictureSlot, nullptr, nullptr);
    }
    return 1;
}

bool ZODTextCandControl::tipMode() const {
    return tipModeOf(context_ != nullptr ? context_->scheme : nullptr);
}

int ZODTextCandControl::shownCount() const {
    ISchemeInfo* scheme = context_ != nullptr ? context_->scheme : nullptr;
    if (scheme == nullptr) {
        return 0;
    }
    // The scheme's count is clamped to the nine items and to the count last laid out, so Draw and
    // OnMouse never use items that Layout did not place.
    return std::min(std::clamp(scheme->GetCandCount(), 0, kCandidateSlots), laidOutCount_);
}

int ZODTextCandControl::Layout(ContextHead* head) {
    context_ = layoutContext(head);
    rect_ = {};
    laidOut_ = laidOutTip_ = false;
    laidOutCount_ = 0;
    ISchemeInfo* scheme = context_ != nullptr ? context_->scheme : nullptr;
    // Without a scheme, each item and the tip also lay out and so clear their rectangles.
    if (scheme == nullptr) {
        // Items and tip forget their last layout too.
        for (const std::unique_ptr<ZODTextControl>& item : items_) {
            if (item) {
                item->Layout(context_);
            }
        }
        if (tip_) {
            tip_->Layout(context_);
        }
        return 0;
    }
    laidOut_ = true;
    // Content starts the top margin below context_->height.
    const int top = marginTop_ + context_->height;
    if (tipModeOf(scheme)) {
        laidOutTip_ = true;
        // In tip mode the rect starts empty at the margins and grows by the tip's size; the items
        // are not laid out.
        rect_ = {marginLeft_, top, marginLeft_, top};
        if (tip_ && tip_->Layout(context_)) {
            tip_->Offset(rect_.right, rect_.top);
            const Rect tip = tip_->GetRect(0);
            rect_.right += tip.width();
            rect_.bottom = rect_.top + tip.height();
        }
        return 1;
    }

    const int focus = scheme->MapHighlight(scheme->GetHighlight());
    // Only nine items exist, whatever the page holds.
    const int count = std::clamp(scheme->GetCandCount(), 0, kCandidateSlots);
    laidOutCount_ = count;
    // candTextX ends at the left margin plus the first laid-out item's label width, where its text
    // begins.
    context_->candTextX = marginLeft_;
    const int left = marginLeft_;
    int right = left, bottom = top, widest = 0, rowHeight = minRowHeight_;
    bool first = true;
    for (int p = 0; p < count; ++p) {
        ZODTextControl* item = items_[std::size_t(p)].get();
        // Items that fail to lay out are skipped and leave no gap.
        if (item == nullptr || !item->Layout(context_)) {
            continue;
        }
        if (first) {
            context_->candTextX += item->GetLabelWidth();
            first = false;
        }
        const Rect r = item->GetRect(0);
        // Horizontal example: margin 4, widths 30 and 40 and row gap G put the items at x 4 and 34
        // + G, and right ends at 74 + 2G.
        if (vertical_) {
            item->Offset(left, bottom);
            widest = std::max(widest, r.width());
            bottom += r.height() + kCandidateColumnGap;
        } else {
            item->Offset(right, top);
            rowHeight = std::max(rowHeight, r.height());
            right += r.width() + kCandidateRowGap;
        }
        // Colours are reset on every layout, so the focus colour follows the highlight.
        item->SetColor(p == focus ? kFocusColour : kCandColour);
    }
    // The extent includes the gap after the last item.
    rect_ = vertical_ ? Rect{left, top, left + widest, bottom}
                      : Rect{left, top, right, top + rowHeight};
    return 1;
}

Rect ZODTextCandControl::GetRect(int) const {
    if (!laidOut_) {
        return rect_;
    }
    // The margins are added only after a successful layout.
    return rect_.grown(marginLeft_, marginTop_, marginRight_, marginBottom_);
}

int ZODTextCandControl::Draw(Canvas* canvas, const Rect* clip) {
    if (canvas == nullptr || context_ == nullptr || context_->scheme == nullptr || !mayDraw(clip)) {
        return 0;
    }
    if (tipMode()) {
        return tip_ ? tip_->Draw(canvas, clip) : 0;
    }
    ISchemeInfo& scheme = *context_->scheme;
    const int count = shownCount();
    const int focus = scheme.MapHighlight(scheme.GetHighlight());
    // A focus outside the page has no item to mark.
    if (render_ && focus >= 0 && focus < count && items_[std::size_t(focus)]) {
        const int g3 = TextGaps::current().g3;
        const Rect r = items_[std::size_t(focus)]->GetRect(0);
        const Rect marked{r.left - g3, r.top - g3, r.right + g3, r.bottom + g3};
        render_->DrawImage(canvas, &marked, 0);
    }
    for (int p = 0; p < count; ++p) {
        if (items_[std::size_t(p)]) {
            items_[std::size_t(p)]->Draw(canvas, clip);
        }
    }
    return 1;
}

int ZODTextCandControl::OnMouse(int message, int x, int y, int keys, MouseResult* result) {
    if (!rect_.contains(x, y)) {
        return 0;
    }
    if (tipMode()) {
        if (tip_) {
            tip_->OnMouse(message, x, y, keys, result);
        }
        return 1;
    }
    const int count = shownCount();
    for (int p = 0; p < count; ++p) {
        ZODTextControl* item = items_[std::size_t(p)].get();
        if (item == nullptr || !item->OnMouse(message, x, y, keys, result)) {
            continue;
        }
        if (result != nullptr) {
            // Example: a hit on position 2 gives command 13.
            result->command = 11 + p;
            // A move asks to redraw only the item's rect, unless a full redraw (2) is already
            // pending; a button-up asks for a full redraw.
            if (message == kMouseMove && result->redraw != 2) {
                result->redraw = 0;
                result->rectangle = item->GetRect(0);
            } else if (message == kButtonUp) {
                result->redraw = 2;
            }
        }
        // Only the first item that takes the point answers.
        break;
    }
    return 1;
}

void ZODTextCandControl::forEachChild(const std::function<void(const IControl&)>& visit) const {
    if (tip_) {
        visit(*tip_);
    }
    for (const auto& item : items_) {
        if (item) {
            visit(*item);
        }
    }
}

void ZODTextCandControl::Offset(int dx, int dy) {
    rect_ = rect_.offset(dx, dy);
    // Moves only what the last layout placed: the tip, or the laid-out items.
    if (laidOutTip_) {
        if (tip_) {
            tip_->Offset(dx, dy);
        }
        return;
    }
    for (int p = 0; p < laidOutCount_; ++p) {
        if (items_[std::size_t(p)]) {
            items_[std::size_t(p)]->Offset(dx, dy);
        }
    }
}

}  // namespace tandel
