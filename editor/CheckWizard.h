// The check tab: a small wizard that walks the author through seven scenes before saving. It
// changes only the main window's wizard scene and background cycling; the preview follows.
#pragma once

#include <QWidget>

#include "IDlg.h"

class QLabel;
class QPushButton;

namespace tandel {

class FcitxFindings;
class IEditorHost;
class SkinDocument;

class CDlgCheck : public QWidget, public IDlg {
    Q_OBJECT
public:
    explicit CDlgCheck(QWidget* parent = nullptr);

    int Show(bool show) override;
    void SetOwner(QWidget* owner) override;
    int Apply() override { return 0; }
    int Refresh() override;

    // The skin whose Fcitx 5 theme the tab checks after its scenes.
    void SetDocument(const SkinDocument* document) { document_ = document; }

    void ShowScene(int scene);
    void OnPrevious();
    void OnNext();

    int CurrentScene() const { return scene_; }
    QLabel* SceneName() const { return name_; }
    QLabel* StepLabel() const { return step_; }
    QPushButton* PreviousButton() const { return previous_; }
    QPushButton* NextButton() const { return next_; }
    FcitxFindings* Findings() const { return findings_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    IEditorHost* host_ = nullptr;
    const SkinDocument* document_ = nullptr;
    int scene_ = 0;
    QLabel* name_;
    QLabel* step_;
    QPushButton* previous_;
    QPushButton* next_;
    FcitxFindings* findings_;
};

}  // namespace tandel
