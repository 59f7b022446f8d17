/*
 * Builds the skin information tab: three single-line fields of at most 31 characters, a
 * description of at most 127, and two preview boxes, each with an import and a restore button.
 * Refresh copies the document header into the fields while fillingTexts_ is set, so only the
 * author's typing raises TextsEdited. Apply checks the typed texts against the header rules and
 * keeps code-page copies of those that passed. OnUpload relies on that check, then saves a
 * temporary skin file, hands it to the upload runner and deletes it. Importing or restoring a
 * preview changes the document's slot inside an edit step and then shows the box again.
 */
#include "DlgSkinInfo.h"

#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CxImage.h"
#include "Dpi.h"
#include "EditorHost.h"
#include "MyStatic.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "PlatformServices.h"
#include "SkinDocument.h"
#include "SkinInfo.h"
#include "SkinSignature.h"
#include "TextCodec.h"

namespace tandel {

class DescriptionEdit : public QPlainTextEdit {
public:
    static constexpr int kLimit = 127;
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Return and Enter count as one new line. Every other key is measured by the text it would
    // type, and keys that type nothing, such as arrows, go straight to the editor.
    void keyPressEvent(QKeyEvent* event) override {
        const QString typed = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                                  ? QStringLiteral("\n")
                                  : event->text();
        // Non-printing text, such as Backspace produces, removes or moves rather than adds, so it
        // is never refused.
        if (!typed.isEmpty() && typed.front().isPrint() == false && typed != QStringLiteral("\n")) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        // With 126 units used and nothing selected, Enter adds two and makes 128, so the key is
        // accepted here and dropped.
        if (!typed.isEmpty() && !fits(typed)) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override {
        // A paste that would not fit is dropped whole, not cut down to the space left; data
        // without text goes to the default handling.
        if (source->hasText() && !fits(source->text())) {
            return;
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

private:
    // Whether the text still fits with the selection replaced by added.
    bool fits(const QString& added) const {
        // The selection's length is freed first, so typing over a selected line can fit where
        // plain typing would not.
        const QString selected = textCursor().selectedText();
        const std::size_t length = withCrLf(toPlainText().toStdU16String()).size() -
                                   withCrLf(selected.toStdU16String()).size() +
                                   withCrLf(added.toStdU16String()).size();
        return length <= kLimit;
    }
};

namespace {

// These are the document's picture slots for preview 1 and preview 2, and the sizes each import is
// scaled to; index i of both arrays belongs to the same box.
constexpr int kPreviewSlots[2] = {7, 8};
constexpr QSize kPreviewSizes[2] = {{96, 72}, {176, 92}};

const QString kUploadQuestion =
    QStringLiteral("上传的皮肤审核通过后将发布于输入法皮肤\r\n管理的在线皮肤中，是否继续上传？");
const QString kAnimatedPreview = QStringLiteral("预览图不支持动态皮肤。");

QLineEdit* limitedField() {
    auto* field = new QLineEdit;
    field->setMaxLength(31);
    return field;
}

// A file name for the skin: its name with the characters a path cannot hold replaced.
QString skinFileName(const std::string& ansiName) {
    // For example, a/b becomes a_b.tdskn; only slashes, backslashes and control characters are
    // replaced.
    QString name = QString::fromStdU16String(gbkToUtf16(ansiName));
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20) {
            c = QLatin1Char('_');
        }
    }
    return name + QStringLiteral(".tdskn");
}

}  // namespace

CDlgSkinInfo::CDlgSkinInfo(SkinDocument& document, PlatformServices& services, QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      name_(limitedField()),
      author_(limitedField()),
      email_(limitedField()),
      description_(new DescriptionEdit),
      uploadButton_(new QPushButton(QStringLiteral("上传"))) {
    auto* author = new QGroupBox(QStringLiteral("作者信息"));
    auto* form = new QFormLayout(author);
    form->addRow(QStringLiteral("名称"), name_);
    form->addRow(QStringLiteral("作者"), author_);
    form->addRow(QStringLiteral("邮箱"), email_);
    description_->setTabChangesFocus(true);
    description_->setFixedHeight(CDPIEditor::Instance().ScaleValue(72));
    form->addRow(QStringLiteral("说明"), description_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(author);
    const char16_t* const titles[2] = {u"预览图1(96x72)", u"预览图2(176x92)"};
    for (int i = 0; i < 2; ++i) {
        auto* group = new QGroupBox(QString::fromUtf16(titles[i]));
        auto* row = new QHBoxLayout(group);
        // Each box takes the size its import is scaled to, scaled again for the screen.
        boxes_[std::size_t(i)] = new CMyStatic;
        boxes_[std::size_t(i)]->setFixedSize(
            CDPIEditor::Instance().ScaleValue(kPreviewSizes[i].width()),
            CDPIEditor::Instance().ScaleValue(kPreviewSizes[i].height()));
        auto* import = new QPushButton(QStringLiteral("导入"));
        AcceptPictureDrops(boxes_[std::size_t(i)], import);
        restore_[std::size_t(i)] = new QPushButton(QStringLiteral("恢复"));
        // There is nothing to restore until an import, or until ShowPictures finds an imported
        // file for the slot.
        restore_[std::size_t(i)]->setEnabled(false);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(import);
        buttons->addWidget(restore_[std::size_t(i)]);
        buttons->addStretch();
        // A sunken well shows where the picture goes before there is one.
        auto* well = new QFrame;
        well->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* wellLayout = new QHBoxLayout(well);
        wellLayout->setContentsMargins(1, 1, 1, 1);
        wellLayout->addWidget(boxes_[std::size_t(i)]);
        row->addWidget(well, 0, Qt::AlignTop);
        row->addLayout(buttons);
        row->addStretch();
        layout->addWidget(group);
        // i is captured by value, so each button keeps its own box index after the loop.
        connect(import, &QPushButton::clicked, this, [this, i] { OnImport(i); });
        connect(restore_[std::size_t(i)], &QPushButton::clicked, this, [this, i] { OnRestore(i); });
    }
    layout->addWidget(uploadButton_, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(uploadButton_, &QPushButton::clicked, this, &CDlgSkinInfo::OnUpload);
    // Signals raised while Refresh or Clear fill the fields are swallowed, so TextsEdited marks
    // only the author's edits.
    auto edited = [this] {
        if (!fillingTexts_) {
            Q_EMIT TextsEdited();
        }
    };
    for (QLineEdit* field : {name_, author_, email_}) {
        connect(field, &QLineEdit::textChanged, this, edited);
    }
    connect(description_, &QPlainTextEdit::textChanged, this, edited);
}

CDlgSkinInfo::~CDlgSkinInfo() = default;

QPlainTextEdit* CDlgSkinInfo::DescriptionField() const {
    return description_;
}

// Any buttons value other than 2 gives a single OK button; OnUpload compares the result with
// kMessageYes.
int CDlgSkinInfo::message(const QString& text, int buttons) {
    return services_.ShowMessage(ownerWindow(), text, QString::fromUtf16(kEditorCaption),
                                 MessageIcon::Information,
                                 buttons == 2 ? MessageButtons::YesNo : MessageButtons::Ok);
}

SkinInfoFields CDlgSkinInfo::TypedFields() const {
    return {name_->text().toStdU16String(), author_->text().toStdU16String(),
            email_->text().toStdU16String(), description_->toPlainText().toStdU16String()};
}

int CDlgSkinInfo::Apply() {
    const SkinInfoFields fields = TypedFields();
    // problem is empty when every field passed; otherwise it is the text shown to the author.
    const std::string problem = applySkinInfo(document_.header, fields, EmailRule::Required);
    // The code-page forms go with the upload. Each field that passed was written into the
    // header; the e-mail's is kept as soon as it is checked, so once the author passed.
    auto passed = [](std::u16string_view stored, const std::u16string& field) {
        return !field.empty() && stored == field;
    };
    if (passed(fixedText(document_.header.name), fields.name)) {
        ansiName_ = utf16ToGbk(fields.name);
    }
    if (passed(fixedText(document_.header.author), fields.author)) {
        ansiAuthor_ = utf16ToGbk(fields.author);
        ansiEmail_ = utf16ToGbk(fields.email);
    }
    // The code-page copies above are kept even when a later field fails, so a form that is only
    // partly valid still updates them.
    if (!problem.empty()) {
        message(QString::fromStdString(problem), 1);
        // 0 tells the caller, OnUpload or a save, to stop.
        return 0;
    }
    return 1;
}

int CDlgSkinInfo::Refresh() {
    // The guard covers both the clears and the sets, so neither raises TextsEdited.
    fillingTexts_ = true;
    name_->clear();
    author_->clear();
    email_->clear();
    description_->clear();
    name_->setText(QString::fromStdU16String(std::u16string(fixedText(document_.header.name))));
    author_->setText(QString::fromStdU16String(std::u16string(fixedText(document_.header.author))));
    email_->setText(QString::fromStdU16String(std::u16string(fixedText(document_.header.email))));
    // The field shows line breaks as single characters.
    description_->setPlainText(
        QString::fromStdU16String(std::u16string(fixedText(document_.header.description)))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    fillingTexts_ = false;
    for (int i = 0; i < 2; ++i) {
        showSlot(i);
    }
    update();
    return 0;
}

void CDlgSkinInfo::Clear() {
    for (int i = 0; i < 2; ++i) {
        paths_[std::size_t(i)].clear();
        boxes_[std::size_t(i)]->Clear();
    }
    // The paths are forgotten along with the pictures, so PicturePath returns empty until the next
    // import.
    fillingTexts_ = true;
    name_->clear();
    author_->clear();
    email_->clear();
    description_->clear();
    fillingTexts_ = false;
    update();
}

void CDlgSkinInfo::ShowPictures() {
    for (int i = 0; i < 2; ++i) {
        showSlot(i);
        // Restore is offered only while the document keeps an imported file path for the slot.
        restore_[std::size_t(i)]->setEnabled(!document_.picturePath(kPreviewSlots[i]).empty());
    }
    update();
}

void CDlgSkinInfo::showSlot(int picture) {
    const PictureSlot& slot = document_.pictures[std::size_t(kPreviewSlots[picture])];
    if (slot.empty()) {
        boxes_[std::size_t(picture)]->Clear();  // an opened skin without this preview
    } else {
        boxes_[std::size_t(picture)]->SetImageData(slot.bytes());
    }
}

void CDlgSkinInfo::OnImport(int picture) {
    const std::size_t i = std::size_t(picture);
    // The previous path is replaced even when the dialog is cancelled, so a cancel leaves
    // PicturePath empty.
    paths_[i] = PickPictureFile(services_, ownerWindow(), false);
    if (paths_[i].isEmpty()) {
        return;
    }
    CxImage image;
    // An animated picture only brings a warning; the import goes on with whatever the scaling
    // makes of it.
    if (image.loadFile(paths_[i].toStdU16String()) && image.frameCount() > 1) {
        message(kAnimatedPreview, 1);
    }
    const QSize size = kPreviewSizes[picture];
    // The path now names the scaled copy at 96x72 or 176x92, and it is empty if scaling failed.
    paths_[i] = ScalePictureToFile(paths_[i], size.width(), size.height());
    if (paths_[i].isEmpty()) {
        return;
    }
    // The step object lives to the end of the function, so the document change below happens while
    // it is open.
    const EditStep step = Step(QStringLiteral("导入预览图"));
    document_.importPicture(kPreviewSlots[picture], paths_[i].toStdU16String());
    boxes_[i]->SetImageFile(paths_[i]);
    restore_[i]->setEnabled(true);
}

void CDlgSkinInfo::OnRestore(int picture) {
    const std::size_t i = std::size_t(picture);
    const int slot = kPreviewSlots[picture];
    const EditStep step = Step(QStringLiteral("恢复预览图"));
    // An empty slot after the restore means the document holds no preview there, so the path is
    // dropped too.
    document_.restorePicture(slot);
    if (document_.pictures[std::size_t(slot)].empty()) {
        paths_[i].clear();
    }
    showSlot(picture);
    restore_[i]->setEnabled(false);
    update();
}

void CDlgSkinInfo::OnUpload() {
    if (Apply() == 0) {
        return;
    }
    // Anything but Yes ends the upload before the skin id is stored or any file is written.
    if (message(kUploadQuestion, 2) != kMessageYes) {
        return;
    }
    // The skin id is stored in the header from the typed name and author before the save, so the
    // saved file carries it.
    storeDigest(document_.header.skinId,
                makeSkinId(name_->text().toStdU16String(), author_->text().toStdU16String()));
    const QString folder = PictureFolder();
    if (folder.isEmpty()) {
        return;
    }
    // The file is named from the code-page name Apply kept; since Apply just passed, that copy
    // matches the name field.
    const QString file = folder + skinFileName(ansiName_);
    std::string why;
    if (!document_.saveToFile(file.toStdU16String(), &why)) {
        message(QStringLiteral("皮肤文件保存失败：%1\n%2").arg(file, QString::fromStdString(why)),
                1);
        return;
    }
    if (upload_) {
        // The sender is the name, a spaced colon and the author, and the e-mail goes as the
        // subject. The file is removed afterwards whether or not a runner was set.
        upload_(file, ansiName_ + " : " + ansiAuthor_, ansiEmail_);
    }
    // The copy was only made for the mail; the runner has finished with it.
    QFile::remove(file);
}

// Escape is accepted and stops here, so it never reaches the widget holding the page; all other
// events get the default widget handling.
bool CDlgSkinInfo::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tandel
