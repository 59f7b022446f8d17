/*
 * Gives the main window's tests a page that stamps a document's header when applied. Apply passes
 * the header's own name, author, email and description back through applySkinInfo, with the email
 * optional when empty, and reports 1 when that returns no error; without a document it reports 1
 * at once.
 */
#include "StampingPage.h"

#include "SkinDocument.h"
#include "SkinInfo.h"
#include "TextCodec.h"

namespace tandel {

StampingPage::StampingPage(SkinDocument* stamped, QWidget* parent)
    : QWidget(parent), stamped_(stamped) {}

int StampingPage::Show(bool show) {
    setVisible(show);
    return 1;
}

int StampingPage::Apply() {
    if (stamped_ == nullptr) {
        return 1;
    }
    SkinFileHeader& header = stamped_->header;
    const SkinInfoFields fields{
        std::u16string(fixedText(header.name)), std::u16string(fixedText(header.author)),
        std::u16string(fixedText(header.email)), std::u16string(fixedText(header.description))};
    return applySkinInfo(header, fields, EmailRule::OptionalWhenEmpty).empty() ? 1 : 0;
}

}  // namespace tandel
