// The Edit menu's undo and redo: the steps the pages mark (EditStep) recorded in a skin
// history, the menu items named for the step they take back or make again, and the document
// put back on an undo or a redo, after which the window shows it. Typing into one number field
// stays one step until the focus moves on, and there Ctrl+Z takes back the editor's step rather
// than the field's own text.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include "SkinHistory.h"

class QAction;

namespace tandel {

class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(SkinDocument& document, QObject* parent = nullptr);
    ~EditHistory() override;

    // The keys of the menu items: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
    static QKeySequence UndoKey();
    static QList<QKeySequence> RedoKeys();

    // A step begun inside another belongs to it, with the outer one's name.
    void BeginStep(const QString& name, const void* typingIn);
    void EndStep();
    // New and Open: the skin as it is now is as far back as undo goes.
    void Reset();
    // Nothing happens while a step is under way (a guide held by the mouse).
    void Undo();
    void Redo();

    // "撤销 (Ctrl+Z)" and "重做 (Ctrl+Y)", disabled without a step to take back or make
    // again, else named for it: "撤销 导入背景图片 (Ctrl+Z)".
    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    const SkinHistory& Steps() const { return history_; }

Q_SIGNALS:
    // The document was put back by an undo or a redo.
    void Restored();
    // A step was recorded, undone or made again.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRestored();
    void updateActions();

    SkinHistory history_;
    QAction* undo_;
    QAction* redo_;
    int depth_ = 0;
    QString name_;
    const void* typingIn_ = nullptr;
    // While the window shows a restored document, what its pages do is no step.
    bool restoring_ = false;
};

}  // namespace tandel
