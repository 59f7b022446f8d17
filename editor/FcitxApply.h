// "应用到 Fcitx5" and "保存时应用到 Fcitx5": the skin installed and selected as the user's
// Fcitx 5 theme and shown at once by a running Fcitx 5; with the second item checked, every
// save applies it again, so that the author sees each saved change in the real input method.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>

#include "PlatformServices.h"
#include "ThemeApply.h"

class QAction;
class QWidget;

namespace tandel {

class SkinDocument;

class FcitxReload;

class FcitxApply : public QObject {
    Q_OBJECT
public:
    // settings: the editor's settings file, which keeps the second item's check in its section
    // "fcitx5".
    FcitxApply(std::filesystem::path settings, PlatformServices& services, QWidget* owner);

    // "保存时应用到 Fcitx5", checkable, as last chosen.
    QAction* ApplyOnSaveItem() const { return onSave_; }

    // The document's vertical window (else the horizontal one) applied, asking first when a
    // theme the editor did not write has the folder; the message on the outcome and what the
    // theme could not hold comes when the running Fcitx 5 has answered. skinFile, the file the
    // skin was opened from (or empty), is never written over.
    void Apply(const SkinDocument& document, bool vertical, const QString& skinFile);
    // After a successful save, with the item checked: applies again, silently when a running
    // Fcitx 5 took it. Anything else is said once, not at every save, and in words that leave
    // no doubt the save itself worked. A theme the editor did not write is never replaced here.
    void Saved(const SkinDocument& document, bool vertical, const QString& skinFile);

    // Whether a running Fcitx 5 is still being asked to reload.
    bool Reloading() const;

private:
    fcitx::InstallResult install(const SkinDocument& document, bool vertical,
                                 const QString& skinFile, bool replaceAnotherTheme,
                                 fcitx::AppliedTheme& applied, std::string* why) const;
    void applied(fcitx::AppliedTheme applied);
    void savedAndApplied(const fcitx::AppliedTheme& applied);
    void sayOnce(const QString& problem, MessageIcon icon);
    void remember(bool checked) const;

    std::filesystem::path settings_;
    PlatformServices& services_;
    QWidget* owner_;
    QAction* onSave_;
    FcitxReload* reload_;
    QString lastSaveProblem_;
};

}  // namespace tandel
