#include "PageBase.h"

#include <QKeyEvent>

#include "EditorHost.h"
#include "ElementPage.h"
#include "NumberField.h"

namespace tandel {

CPageBase::CPageBase(QWidget* parent) : QWidget(parent) {}

int CPageBase::Show(bool show) {
    setVisible(show);
    return 1;
}

void CPageBase::SetOwner(QWidget* owner) {
    owner_ = owner;
}

IEditorHost* CPageBase::host() const {
    if (auto* window = dynamic_cast<IEditorHost*>(owner_)) {
        return window;
    }
    auto* page = dynamic_cast<const CPageBase*>(owner_);
    return page != nullptr ? page->host() : nullptr;
}

void CPageBase::NotifyChangedAndUpdate() {
    if (IEditorHost* window = host()) {
        window->SetSkinChanged(true);
        NotifyUpdate();
    }
}

void CPageBase::NotifyUpdate() {
    if (auto* holder = dynamic_cast<IElementPageOwner*>(owner_)) {
        holder->UpdateFromElementPage();
    } else if (IEditorHost* window = host()) {
        window->RebuildSkins(false);
        window->RedrawPreview();
    }
}

void CPageBase::NotifySpun() {
    if (IEditorHost* window = host()) {
        window->SetSkinChanged(true);
    }
}

void CPageBase::MarkChangedOnInput(NumberField* field) {
    // Typed text and spins are reported before the field's value handler runs, so its reload
    // sees the mark, and the step begins before the document changes.
    auto began = [this, field] {
        typingField_ = field;
        typing_.emplace(host(), QStringLiteral("修改") + field->Edit()->accessibleName(), field);
        NotifySpun();
    };
    connect(field, &NumberField::Spun, this, began);
    connect(field->Edit(), &QLineEdit::textEdited, this, began);
    // The field reports its value on the same signal, connected when it was made: this runs
    // after every value handler.
    connect(field->Edit(), &QLineEdit::textChanged, this, [this, field] {
        if (typingField_ == field) {
            typingField_ = nullptr;
            typing_.reset();
        }
    });
}

bool CPageBase::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace tandel
