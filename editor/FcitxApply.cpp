/*
 * Installs the edited skin as the Fcitx 5 theme on demand (Apply), or after each save while the
 * checkable item is on (Saved). It then asks a running Fcitx 5 to reload and reports the outcome.
 * Both paths go through install; Apply may retry with replacement after asking, while Saved never
 * does. The reload is asynchronous: FcitxReload calls back with its result, which is stored in the
 * AppliedTheme before the message is built. Saved reports through sayOnce, which remembers the
 * last message so that a repeated outcome stays silent; the item's check state is kept in the
 * settings file.
 */
#include "FcitxApply.h"

#include <QAction>
#include <string>

#include "AtelierDlg.h"
#include "FcitxNotices.h"
#include "FcitxReload.h"
#include "IniFile.h"

using namespace tandel::fcitx;

namespace tandel {
namespace {

const std::u16string kFcitxSection = u"fcitx5";
const std::u16string kApplyOnSaveEntry = u"ApplyOnSave";

QString utf8Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

FcitxApply::FcitxApply(std::filesystem::path settings, PlatformServices& services, QWidget* owner)
    : QObject(owner),
      settings_(std::move(settings)),
      services_(services),
      owner_(owner),
      onSave_(new QAction(tr("保存时应用到 Fcitx5"), this)),
      reload_(new FcitxReload(this)) {
    onSave_->setCheckable(true);
    if (!settings_.empty()) {
        // A missing file, section or entry, or any value other than "1", leaves the item
        // unchecked. An empty settings path skips both this read and the write in remember.
        const std::optional<platform::IniFile> file = platform::IniFile::Load(settings_);
        const platform::IniSection* section = file ? file->Find(kFcitxSection) : nullptr;
        const platform::IniEntry* entry = section ? section->Find(kApplyOnSaveEntry) : nullptr;
        onSave_->setChecked(entry != nullptr && entry->value == u"1");
    }
    // Connected after the initial setChecked, so loading the state does not write it back.
    connect(onSave_, &QAction::toggled, this, &FcitxApply::remember);
}

InstallResult FcitxApply::install(const SkinDocument& document, bool vertical,
                                 const QString& skinFile, bool replaceAnotherTheme,
                                 AppliedTheme& applied, std::string* why) const {
    ApplyOptions options;
    options.theme.vertical = vertical;
    options.replaceAnotherTheme = replaceAnotherTheme;
    return installFcitxTheme(document, options, skinFile.toStdString(), applied, why);
}

bool FcitxApply::Reloading() const {
    return reload_->Busy();
}

void FcitxApply::Apply(const SkinDocument& document, bool vertical, const QString& skinFile) {
    const QString caption = QString::fromUtf16(kMessageCaption);
    std::string why;
    AppliedTheme installed;
    InstallResult result = install(document, vertical, skinFile, false, installed, &why);
    // The first attempt never replaces; why then holds the folder text shown in the question.
    if (result == InstallResult::AnotherTheme) {
        if (services_.ShowMessage(owner_,
                                  tr("%1 中已有一个不是本编辑器写入的 Fcitx5 主题，是否替换？")
                                      .arg(utf8Text(why)),
                                  caption, MessageIcon::Warning,
                                  MessageButtons::YesNo) != kMessageYes) {
            return;
        }
        // The retry happens only after a yes answer, and this time replacement is allowed.
        result = install(document, vertical, skinFile, true, installed, &why);
    }
    // This also catches a failed retry: the message is shown and nothing reloads.
    if (result != InstallResult::Installed) {
        services_.ShowMessage(owner_, tr("应用到 Fcitx5 失败：%1").arg(utf8Text(why)), caption,
                              MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    // The result is moved into the callback, which runs when the reload finishes; the reload's
    // outcome and problem text are added before the report.
    reload_->Start([this, installed = std::move(installed)](ReloadResult reload,
                                                            const QString& problem) mutable {
        installed.reload = reload;
        installed.reloadProblem = problem.toStdString();
        applied(std::move(installed));
    });
}

void FcitxApply::applied(AppliedTheme applied) {
    const QString name = utf8Text(applied.name);
    QString body;
    switch (applied.reload) {
        case ReloadResult::Reloaded: body = tr("已应用到 Fcitx5：%1").arg(name); break;
        case ReloadResult::NotRunning:
            body = tr("已安装并选用 Fcitx5 主题 %1，Fcitx5 下次启动时生效。").arg(name);
            break;
        case ReloadResult::Failed:
            body = tr("已安装并选用 Fcitx5 主题 %1，但 Fcitx5 未能重新载入（%2），"
                      "下次启动时生效。")
                       .arg(name, utf8Text(applied.reloadProblem));
            break;
    }
    // This line is added only when the installer also chose the theme as the dark theme.
    if (applied.dark) {
        body += tr("\n你的 Fcitx5 跟随桌面的深色模式（UseDarkTheme=True），所以也选用它作深色主题"
                   "（DarkTheme）。");
    }
    body += tr("\n主题在 %1。\n").arg(utf8Text(applied.folder.string()));
    body += tr("字体不随主题：要用皮肤的字体，请在 %1 中写入 %2\n")
                .arg(utf8Text(applied.conf.string()), utf8Text(fontLine(applied.theme)));
    body += FcitxNoticeList(applied.theme);
    // Only a failed reload makes the report a warning; a Fcitx 5 that is not running is reported
    // as information.
    services_.ShowMessage(
        owner_, body, QString::fromUtf16(kMessageCaption),
        applied.reload == ReloadResult::Failed ? MessageIcon::Warning : MessageIcon::Information,
        MessageButtons::Ok);
}

void FcitxApply::Saved(const SkinDocument& document, bool vertical, const QString& skinFile) {
    if (!onSave_->isChecked()) {
        return;
    }
    std::string why;
    AppliedTheme installed;
    // Always installed without replacement, so a theme the editor did not write is reported, not
    // overwritten.
    switch (install(document, vertical, skinFile, false, installed, &why)) {
        case InstallResult::Installed:
            reload_->Start([this, installed = std::move(installed)](ReloadResult reload,
                                                                    const QString& problem) mutable {
                installed.reload = reload;
                installed.reloadProblem = problem.toStdString();
                savedAndApplied(installed);
            });
            return;
        case InstallResult::AnotherTheme:
            sayOnce(tr("皮肤已保存，但 %1 中的 Fcitx5 主题不是本编辑器写入的，没有替换。请用“应用到 "
                       "Fcitx5”确认替换。")
                        .arg(utf8Text(why)),
                    MessageIcon::Warning);
            return;
        case InstallResult::Failed:
            sayOnce(tr("皮肤已保存，但未能应用到 Fcitx5：%1").arg(utf8Text(why)),
                    MessageIcon::Warning);
            return;
    }
}

void FcitxApply::savedAndApplied(const AppliedTheme& applied) {
    switch (applied.reload) {
        // A clean reload shows nothing but clears the remembered message, so a later problem is
        // shown again.
        case ReloadResult::Reloaded: sayOnce({}, MessageIcon::Information); return;
        case ReloadResult::NotRunning:
            sayOnce(tr("皮肤已保存，Fcitx5 主题 %1 已更新，Fcitx5 下次启动时生效。")
                        .arg(utf8Text(applied.name)),
                    MessageIcon::Information);
            return;
        case ReloadResult::Failed:
            sayOnce(tr("皮肤已保存，Fcitx5 主题 %1 已更新，但 Fcitx5 未能重新载入（%2），"
                       "下次启动时生效。")
                        .arg(utf8Text(applied.name), utf8Text(applied.reloadProblem)),
                    MessageIcon::Warning);
            return;
    }
}

void FcitxApply::sayOnce(const QString& problem, MessageIcon icon) {
    // For example, two saves that fail with the same text show one message. A clean reload between
    // them resets the memory, and a third failure is shown again.
    if (problem == lastSaveProblem_) {
        return;
    }
    lastSaveProblem_ = problem;
    if (!problem.isEmpty()) {
        services_.ShowMessage(owner_, problem, QString::fromUtf16(kMessageCaption), icon,
                              MessageButtons::Ok);
    }
}

void FcitxApply::remember(bool checked) const {
    if (settings_.empty()) {
        return;
    }
    // Stored as "1" or "0" in the ApplyOnSave entry of the fcitx5 section, the same entry the
    // constructor reads.
    const platform::IniEntry entries[] = {{kApplyOnSaveEntry, checked ? u"1" : u"0"}};
    platform::StoreIniEntries(settings_, kFcitxSection, entries);
}

}  // namespace tandel
