/*
 * Runs the start-up recovery question. OfferRecovery finds the newest copy left behind and sets an
 * unreadable one aside with a warning. Otherwise it asks through an AskRecovery function, which
 * AskInMessageBox implements with a Qt message box. On the first answer a signed temporary copy is
 * opened in the window and the left-behind copy becomes this process's own; any other answer
 * removes it.
 */
#include "RecoveryOffer.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "AtelierDlg.h"
#include "PlatformServices.h"
#include "Processes.h"

namespace tandel {
namespace {

QString shownPath(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

void setAside(CAtelierDlg& window, PlatformServices& services, const RecoveryFolder& folder,
              const RecoveryFolder::LeftBehind& copy) {
    // When SetAside fails, the message shows the copy's current path instead, so the author still
    // learns where the copy lies.
    const std::optional<std::filesystem::path> aside = folder.SetAside(copy);
    const QString text =
        aside ? QStringLiteral("上次编辑的皮肤的恢复副本无法读取，已改名保留为：\n%1")
                    .arg(shownPath(*aside))
              : QStringLiteral("上次编辑的皮肤的恢复副本无法读取：\n%1")
                    .arg(shownPath(folder.CopyPath(copy.processId)));
    services.ShowMessage(&window, text, QString::fromUtf16(kMessageCaption), MessageIcon::Warning,
                         MessageButtons::Ok);
}

}  // namespace

int AskInMessageBox(QWidget* owner, const QString& caption, const QString& text,
                    const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
    QList<QAbstractButton*> shown;
    for (const QString& label : buttons) {
        // No button is the escape button, so that closing the box is not an answer.
        shown << box.addButton(
            label, shown.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole);
    }
    if (!shown.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(shown.front()));
    }
    box.exec();
    // indexOf gives -1 when no listed button was clicked, and OfferRecovery treats that like
    // discarding.
    return int(shown.indexOf(box.clickedButton()));
}

bool OfferRecovery(CAtelierDlg& window, PlatformServices& services,
                   const std::optional<RecoveryFolder>& folder, const AskRecovery& ask) {
    if (!folder) {
        return false;
    }
    const std::optional<RecoveryFolder::LeftBehind> copy = folder->FindLeftBehind();
    if (!copy) {
        return false;
    }
    if (!copy->unreadable.empty()) {
        setAside(window, services, *folder, *copy);
        return false;
    }
    const QString skinPath = QString::fromStdString(copy->info.skinPath);
    const QString skin =
        skinPath.isEmpty() ? QStringLiteral("新皮肤") : QDir::toNativeSeparators(skinPath);
    const int answer =
        ask(&window, QString::fromUtf16(kEditorTitle),
            QStringLiteral("上次编辑的皮肤没有保存就意外关闭了。要恢复它吗？\n") + skin,
            {QStringLiteral("恢复"), QStringLiteral("丢弃")});
    // Any answer other than 0, including -1, counts as discarding.
    if (answer != 0) {
        folder->Remove(copy->processId);
        return false;
    }
    const std::optional<std::filesystem::path> signedCopy = folder->SignedCopy(*copy);
    const bool opened =
        signedCopy && window.OpenRecovered(QString::fromStdString(signedCopy->string()), skinPath);
    // The signed file is removed whether or not opening worked; only the unsigned copy remains.
    if (signedCopy) {
        std::error_code error;
        std::filesystem::remove(*signedCopy, error);
    }
    if (!opened) {
        setAside(window, services, *folder, *copy);
        return false;
    }
    // The copy is renamed to this process's id only after the window shows the skin. Before that,
    // any failure leaves it under the old id or sets it aside.
    folder->TakeOver(*copy, platform::CurrentProcessId());
    return true;
}

}  // namespace tandel
