/*
 * Edits the status bar's background picture. It imports or restores the document's slot 61
 * picture, shows it in the well and writes the picture's pixel size into the status header, then
 * asks the owning status page to reload its pictures. file_ holds the path imported since the last
 * ForgetFile, and while it is set ShowBackground leaves the document alone, so showing the page
 * again keeps the import. The add button passes -1 to the owner's AddCustomPicture, which picks
 * the first free number.
 */
#include "DlgStatusBackG.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dpi.h"
#include "EditorHost.h"
#include "MyStatic.h"
#include "PageFramework.h"
#include "PictureDrop.h"
#include "SkinDocument.h"
#include "StatusPictureOwner.h"

namespace tandel {
namespace {

constexpr int kBackgroundSlot = 61;

}  // namespace

CDlgStatusBackG::CDlgStatusBackG(SkinDocument& document, PlatformServices& services,
                                 QWidget* parent)
    : CPageBase(parent),
      document_(document),
      services_(services),
      well_(new CMyStatic),
      import_(new QPushButton(QStringLiteral("导入"))),
      restore_(new QPushButton(QStringLiteral("恢复"))),
      addCustom_(new QPushButton(QStringLiteral("添加自定义图片"))) {
    auto* group = new QGroupBox(QStringLiteral("背景"));
    auto* row = new QHBoxLayout(group);
    // The well's 150 by 48 size is scaled for the screen's DPI; the header takes the picture's own
    // size from ImageSize.
    well_->setFixedSize(CDPIEditor::Instance().ScaleValue(150),
                        CDPIEditor::Instance().ScaleValue(48));
    // A sunken well shows where the picture goes.
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(well_);
    row->addWidget(frame, 0, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(import_);
    buttons->addWidget(restore_);
    buttons->addStretch();
    row->addLayout(buttons);
    row->addStretch();
    // Restore stays disabled until an import, or until RefreshBackground finds an imported path in
    // the document.
    restore_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(addCustom_);
    addRow->addStretch();
    layout->addLayout(addRow);
    auto* caption = new QLabel(QStringLiteral("背景设置"));
    caption->hide();
    layout->addWidget(caption);
    layout->addStretch();

    connect(import_, &QPushButton::clicked, this, &CDlgStatusBackG::OnImport);
    AcceptPictureDrops(well_, import_);
    connect(restore_, &QPushButton::clicked, this, &CDlgStatusBackG::OnRestore);
    connect(addCustom_, &QPushButton::clicked, this, &CDlgStatusBackG::OnAddCustomPicture);
}

int CDlgStatusBackG::Show(bool show) {
    if (show) {
        ShowBackground();
    }
    return CPageBase::Show(show);
}

// Each time the size is written, the stretch mode is set back to 0, whatever it held before.
void CDlgStatusBackG::applySize() {
    StatusHeader& header = document_.status.header;
    header.width = std::uint16_t(size_.width());
    header.height = std::uint16_t(size_.height());
    header.stretch.mode = 0;
}

void CDlgStatusBackG::takeBackground() {
    // An empty slot leaves the well, and so the size, as it was.
    well_->SetImageData(document_.pictures[kBackgroundSlot].bytes());
    size_ = well_->ImageSize();
    applySize();
}

// The skin is marked changed before the owner reloads; when the owner window is not a status
// picture owner, marking it is all that happens.
void CDlgStatusBackG::reloadStatusBar() {
    if (IEditorHost* window = host()) {
        window->SetSkinChanged(true);
    }
    if (auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow())) {
        status->ReloadStatusPictures(true);
    }
}

void CDlgStatusBackG::ShowBackground() {
    // An imported file wins: restoring here would overwrite the document's slot with the opened or
    // built-in picture.
    if (!file_.isEmpty()) {
        return;
    }
    document_.restorePicture(kBackgroundSlot);
    takeBackground();
}

void CDlgStatusBackG::OnImport() {
    IEditorHost* window = host();
    const QString path =
        PickPictureFile(services_, window != nullptr ? window->Window() : nullptr, true);
    if (path.isEmpty()) {
        return;
    }
    // The step is held in a local until the method returns, so the import, the header size and the
    // reload all happen while it is alive.
    const EditStep step = Step(QStringLiteral("导入状态栏背景"));
    file_ = path;
    well_->SetImageFile(path);
    // The size comes from the file itself, before the document imports it into the slot.
    size_ = well_->ImageSize();
    document_.importPicture(kBackgroundSlot, path.toStdU16String());
    applySize();
    reloadStatusBar();
    restore_->setEnabled(true);
    update();
}

void CDlgStatusBackG::OnRestore() {
    const EditStep step = Step(QStringLiteral("恢复状态栏背景"));
    document_.restorePicture(kBackgroundSlot);
    takeBackground();
    update();
    reloadStatusBar();
    restore_->setEnabled(false);
}

void CDlgStatusBackG::OnAddCustomPicture() {
    if (auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow())) {
        status->AddCustomPicture(-1);
    }
}

// Reads the state back from the document: a non-empty picture path means an import, which enables
// Restore. Returns the owner's reload result, or 0 when there is no owner.
int CDlgStatusBackG::RefreshBackground() {
    file_ = QString::fromStdU16String(document_.picturePath(kBackgroundSlot).u16string());
    restore_->setEnabled(!file_.isEmpty());
    takeBackground();
    update();
    auto* status = dynamic_cast<IStatusPictureOwner*>(ownerWindow());
    return status != nullptr ? status->ReloadStatusPictures(true) : 0;
}

}  // namespace tandel
