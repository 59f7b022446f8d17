/*
 * Edits the single focused-candidate picture slot, kFocusPictureSlot, whatever layout the page is
 * bound to. Each action checks Bound(), opens one edit step, changes the slot through
 * SkinDocument, notifies and then calls Refresh. Refresh redraws the well, enables restore only
 * when the slot has a recorded path, and enables clear only when the slot holds bytes.
 */
#include "DlgInputFocusBg.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "EditorHost.h"
#include "ElementPageControls.h"
#include "MyStatic.h"
#include "PageFramework.h"
#include "SkinDocument.h"

namespace tandel {
CDlgInputFocusBg::CDlgInputFocusBg(SkinDocument& document, PlatformServices& services,
                                   QWidget* parent)
    : CElementPage(parent),
      document_(document),
      services_(services),
      picture_(new CMyStatic),
      import_(new QPushButton(QStringLiteral("导入"))),
      restore_(new QPushButton(QStringLiteral("恢复"))),
      clear_(new QPushButton(QStringLiteral("清除"))) {
    const QString label = QStringLiteral("焦点候选背景");
    auto* group = new QGroupBox(label);
    QFrame* well = MakePictureWell(picture_, kBackgroundPictureBox.width(),
                                   kBackgroundPictureBox.height(), label);
    // Both buttons stay off until Refresh sees a path and a picture.
    restore_->setEnabled(false);
    clear_->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(import_);
    buttons->addWidget(restore_);
    buttons->addWidget(clear_);
    buttons->addStretch();
    auto* row = new QHBoxLayout(group);
    row->addWidget(well, 0, Qt::AlignTop);
    row->addLayout(buttons);
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();

    connect(import_, &QPushButton::clicked, this, &CDlgInputFocusBg::OnImport);
    connect(restore_, &QPushButton::clicked, this, &CDlgInputFocusBg::OnRestore);
    connect(clear_, &QPushButton::clicked, this, &CDlgInputFocusBg::OnClear);
}

bool CDlgInputFocusBg::hasPicture() const {
    return !document_.pictures[kFocusPictureSlot].empty();
}

// While the page is unbound, the well and the buttons keep their state.
int CDlgInputFocusBg::Refresh() {
    if (!Bound()) {
        return 0;
    }
    // The well is reloaded from the bytes on every refresh, and cleared when the slot is empty so
    // that no earlier picture lingers.
    if (hasPicture()) {
        picture_->SetImageData(document_.pictures[kFocusPictureSlot].bytes());
    } else {
        picture_->Clear();
    }
    restore_->setEnabled(!document_.picturePath(kFocusPictureSlot).empty());
    clear_->setEnabled(hasPicture());
    return 1;
}

void CDlgInputFocusBg::OnImport() {
    if (!Bound()) {
        return;
    }
    IEditorHost* window = host();
    const QString path =
        PickPictureFile(services_, window != nullptr ? window->Window() : this, true);
    // A cancelled dialog returns before an edit step is opened.
    if (path.isEmpty()) {
        return;
    }
    const EditStep step = Step(QStringLiteral("导入焦点候选背景"));
    document_.importPicture(kFocusPictureSlot, path.toStdU16String());
    NotifyChangedAndUpdate();
    Refresh();
}

void CDlgInputFocusBg::OnRestore() {
    // The opened skin's picture, or none for a new skin.
    change(QStringLiteral("恢复焦点候选背景"), &SkinDocument::restorePicture);
}

void CDlgInputFocusBg::OnClear() {
    change(QStringLiteral("清除焦点候选背景"), &SkinDocument::clearPicture);
}

// Restore and clear share this path through a pointer to a SkinDocument member that takes the
// slot; the EditStep lives until the function returns, after Refresh.
void CDlgInputFocusBg::change(const QString& stepName, void (SkinDocument::*operation)(int)) {
    if (!Bound()) {
        return;
    }
    const EditStep step = Step(stepName);
    (document_.*operation)(kFocusPictureSlot);
    NotifyChangedAndUpdate();
    Refresh();
}

}  // namespace tandel
