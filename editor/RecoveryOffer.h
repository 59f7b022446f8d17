// At start-up, before any skin file is opened: offers back the work an editor that crashed
// left in the recovery folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "RecoveryFolder.h"

class QWidget;

namespace tandel {

class CAtelierDlg;
class PlatformServices;

// A question with its caption, answered by one of the buttons (the first is the default): the
// index of the button chosen.
using AskRecovery = std::function<int(QWidget* owner, const QString& caption, const QString& text,
                                      const QStringList& buttons)>;

// The question in a message box that closes only by one of its buttons.
int AskInMessageBox(QWidget* owner, const QString& caption, const QString& text,
                    const QStringList& buttons);

// Asks whether to recover the newest copy left behind. "恢复" shows it in the window, which
// takes the copy over as its own; "丢弃" removes it. A copy that cannot be read is set aside
// under a new name, and the author is told where. True when the window shows a recovered skin.
bool OfferRecovery(CAtelierDlg& window, PlatformServices& services,
                   const std::optional<RecoveryFolder>& folder, const AskRecovery& ask);

}  // namespace tandel
