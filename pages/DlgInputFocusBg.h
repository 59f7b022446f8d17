// The picture behind the focused candidate: one picture for every layout, drawn by the engine
// behind the focused item grown by a few pixels. Like the background page it imports,
// restores and shows the picture, and it can clear it: a skin without one marks the focused
// candidate by its colour alone.
#pragma once

#include "ElementPage.h"

class QPushButton;

namespace tandel {

class CMyStatic;
class PlatformServices;
class SkinDocument;

// The tree node's control id: no element of a window, the candidate list's picture.
inline constexpr int kFocusBackgroundNode = 27;

class CDlgInputFocusBg : public CElementPage {
    Q_OBJECT
public:
    CDlgInputFocusBg(SkinDocument& document, PlatformServices& services, QWidget* parent = nullptr);

    int Apply() override { return 1; }
    // Shows the picture; 0 while unbound.
    int Refresh() override;

    void OnImport();
    void OnRestore();
    void OnClear();

    CMyStatic* PictureBox() const { return picture_; }
    QPushButton* ImportButton() const { return import_; }
    QPushButton* RestoreButton() const { return restore_; }
    QPushButton* ClearButton() const { return clear_; }

private:
    bool hasPicture() const;
    // One step of the edit history: the operation on the picture's slot.
    void change(const QString& stepName, void (SkinDocument::*operation)(int));

    SkinDocument& document_;
    PlatformServices& services_;
    CMyStatic* picture_;
    QPushButton* import_;
    QPushButton* restore_;
    QPushButton* clear_;
};

}  // namespace tandel
