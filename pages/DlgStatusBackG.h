// The status bar's background page: the background picture (slot 61), whose size the status
// bar always takes, and the button that adds a custom picture to the bar.
#pragma once

#include <QString>

#include "PageBase.h"

class QPushButton;

namespace tandel {

class CMyStatic;
class PlatformServices;
class SkinDocument;

class CDlgStatusBackG : public CPageBase {
    Q_OBJECT
public:
    CDlgStatusBackG(SkinDocument& document, PlatformServices& services, QWidget* parent = nullptr);

    // Showing takes the background from the document first (ShowBackground).
    int Show(bool show) override;
    int Apply() override { return 0; }
    int Refresh() override { return 1; }
    // Unless a picture was imported since the last reset, puts the opened file's or the
    // built-in background back and takes its size, without telling anyone.
    void ShowBackground();
    // After an Open, an undo or a redo: takes the document's background, and whether it was
    // imported, and reloads the status bar.
    int RefreshBackground();
    // A new or opened skin: no imported picture to keep.
    void ForgetFile() { file_.clear(); }

    void OnImport();
    void OnRestore();
    void OnAddCustomPicture();

    const QString& File() const { return file_; }
    QSize PictureSize() const { return size_; }
    CMyStatic* Well() const { return well_; }
    QPushButton* ImportButton() const { return import_; }
    QPushButton* RestoreButton() const { return restore_; }
    QPushButton* AddCustomButton() const { return addCustom_; }

private:
    // The well shows slot 61 and the status header takes its size, stretched.
    void takeBackground();
    void applySize();
    void reloadStatusBar();

    SkinDocument& document_;
    PlatformServices& services_;
    QString file_;
    QSize size_;
    CMyStatic* well_;
    QPushButton* import_;
    QPushButton* restore_;
    QPushButton* addCustom_;
};

}  // namespace tandel
