// The Fcitx 5 findings of the check tab, one line each: what the lint finds in the theme the
// skin's horizontal window exports, for Fcitx 5.0 and 5.1.
#pragma once

#include <QGroupBox>

#include "ThemeLint.h"

class QListWidget;

namespace tandel {

class SkinDocument;

class FcitxFindings : public QGroupBox {
    Q_OBJECT
public:
    explicit FcitxFindings(QWidget* parent = nullptr);

    // Checks the document's theme again and lists what it finds.
    void Check(const SkinDocument& document);

    QListWidget* List() const { return list_; }

    // A finding as one line: its severity, what Fcitx does and the key or picture concerned.
    static QString Line(const fcitx::LintFinding& finding);

private:
    QListWidget* list_;
};

}  // namespace tandel
