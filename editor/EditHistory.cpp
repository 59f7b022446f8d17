/*
 * Wraps a SkinHistory with undo and redo actions, nestable step brackets and an application-wide
 * event filter. Pages enclose each edit in BeginStep/EndStep. Only the outermost bracket names the
 * step, and EndStep records it once the depth returns to zero. Undo and Redo restore the document
 * and emit Restored, and brackets are ignored while that signal runs. Afterwards they refresh the
 * action texts and emit Changed.
 */
#include "EditHistory.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <cstdint>

#include "NumberField.h"

namespace tandel {
namespace {

QString itemText(const char16_t* command, const std::u16string& step, const char16_t* key) {
    const QString name = QString::fromStdU16String(step);
    // The step name is left out when it is empty, giving "撤销 (Ctrl+Z)".
    return QString::fromUtf16(command) + (name.isEmpty() ? QString() : QStringLiteral(" ") + name) +
           QStringLiteral(" (") + QString::fromUtf16(key) + QStringLiteral(")");
}

}  // namespace

EditHistory::EditHistory(SkinDocument& document, QObject* parent)
    : QObject(parent), history_(document), undo_(new QAction(this)), redo_(new QAction(this)) {
    connect(undo_, &QAction::triggered, this, &EditHistory::Undo);
    connect(redo_, &QAction::triggered, this, &EditHistory::Redo);
    // Keys typed into a field after the focus came back are a step of their own.
    connect(qApp, &QApplication::focusChanged, this, [this] { history_.stopMerging(); });
    // The filter is on the whole application, so it also sees the events of the widgets inside
    // each number field.
    qApp->installEventFilter(this);
    updateActions();
}

EditHistory::~EditHistory() {
    // The filter is removed here because the application outlives this object.
    qApp->removeEventFilter(this);
}

QKeySequence EditHistory::UndoKey() {
    return QKeySequence(Qt::CTRL | Qt::Key_Z);
}

QList<QKeySequence> EditHistory::RedoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}

void EditHistory::BeginStep(const QString& name, const void* typingIn) {
    if (restoring_) {
        return;
    }
    // Only the outermost call keeps its name and typing target; inner calls only raise the depth.
    if (depth_++ == 0) {
        name_ = name;
        typingIn_ = typingIn;
    }
}

void EditHistory::EndStep() {
    if (restoring_ || depth_ == 0 || --depth_ > 0) {
        return;
    }
    // The typing target's address is the merge key. When record reports nothing recorded, the
    // actions and the signal are left alone.
    if (history_.record(name_.toStdU16String(), reinterpret_cast<std::uintptr_t>(typingIn_))) {
        updateActions();
        Q_EMIT Changed();
    }
}

void EditHistory::Reset() {
    history_.reset();
    updateActions();
}

void EditHistory::Undo() {
    // Refused while a step is open, so an unfinished step is never mixed with a restored document.
    if (depth_ == 0 && history_.undo()) {
        showRestored();
    }
}

void EditHistory::Redo() {
    if (depth_ == 0 && history_.redo()) {
        showRestored();
    }
}

void EditHistory::showRestored() {
    // The flag is raised only while the signal runs: pages reacting to Restored call
    // BeginStep/EndStep, and these calls must record nothing.
    restoring_ = true;
    Q_EMIT Restored();
    restoring_ = false;
    updateActions();
    Q_EMIT Changed();
}

void EditHistory::updateActions() {
    undo_->setText(itemText(u"撤销", history_.undoName(), u"Ctrl+Z"));
    undo_->setEnabled(history_.canUndo());
    redo_->setText(itemText(u"重做", history_.redoName(), u"Ctrl+Y"));
    redo_->setEnabled(history_.canRedo());
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride ||
        qobject_cast<NumberField*>(watched->parent()) == nullptr) {
        return false;
    }
    const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
    if (key == UndoKey() || RedoKeys().contains(key)) {
        // Not taken by the field: the shortcut of the Edit menu gets the key.
        event->ignore();
        // Returning true ends the event here, so the field never claims the shortcut.
        return true;
    }
    return false;
}

}  // namespace tandel
