#include "FcitxApply.h"

#include <QAction>
#include <string>

#include "AtelierDlg.h"
#include "FcitxNotices.h"
#include "IniFile.h"
#include "PlatformServices.h"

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
      onSave_(new QAction(QStringLiteral("保存时应用到 Fcitx5"), this)) {
    onSave_->setCheckable(true);
    if (!settings_.empty()) {
        const std::optional<platform::IniFile> file = platform::IniFile::Load(settings_);
        const platform::IniSection* section = file ? file->Find(kFcitxSection) : nullptr;
        const platform::IniEntry* entry = section ? section->Find(kApplyOnSaveEntry) : nullptr;
        onSave_->setChecked(entry != nullptr && entry->value == u"1");
    }
    connect(onSave_, &QAction::toggled, this, &FcitxApply::remember);
}

std::optional<AppliedTheme> FcitxApply::apply(const SkinDocument& document, bool vertical,
                                              const QString& skinFile, std::string* why) const {
    ExportOptions options;
    options.vertical = vertical;
    return applyFcitxTheme(document, options, skinFile.toStdString(), why);
}

void FcitxApply::Apply(const SkinDocument& document, bool vertical, const QString& skinFile) {
    const QString caption = QString::fromUtf16(kMessageCaption);
    std::string why;
    const std::optional<AppliedTheme> applied = apply(document, vertical, skinFile, &why);
    if (!applied) {
        services_.ShowMessage(owner_, QStringLiteral("应用到 Fcitx5 失败：%1").arg(utf8Text(why)),
                              caption, MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    const QString name = utf8Text(applied->name);
    QString body;
    switch (applied->reload) {
        case ReloadResult::Reloaded: body = QStringLiteral("已应用到 Fcitx5：%1").arg(name); break;
        case ReloadResult::NotRunning:
            body = QStringLiteral("已安装并选用 Fcitx5 主题 %1，Fcitx5 下次启动时生效。").arg(name);
            break;
        case ReloadResult::Failed:
            body = QStringLiteral(
                       "已安装并选用 Fcitx5 主题 %1，但 Fcitx5 未能重新载入（%2），"
                       "下次启动时生效。")
                       .arg(name, utf8Text(applied->reloadProblem));
            break;
    }
    body += QStringLiteral("\n主题在 %1。\n").arg(utf8Text(applied->folder.string()));
    body += QStringLiteral("字体不随主题：要用皮肤的字体，请在 %1 中写入 %2\n")
                .arg(utf8Text(applied->conf.string()), utf8Text(fontLine(applied->theme)));
    body += FcitxNoticeList(applied->theme);
    services_.ShowMessage(
        owner_, body, caption,
        applied->reload == ReloadResult::Failed ? MessageIcon::Warning : MessageIcon::Information,
        MessageButtons::Ok);
}

void FcitxApply::Saved(const SkinDocument& document, bool vertical, const QString& skinFile) {
    if (!onSave_->isChecked()) {
        return;
    }
    std::string why;
    const std::optional<AppliedTheme> applied = apply(document, vertical, skinFile, &why);
    QString problem;
    MessageIcon icon = MessageIcon::Warning;
    if (!applied) {
        problem = QStringLiteral("皮肤已保存，但未能应用到 Fcitx5：%1").arg(utf8Text(why));
    } else if (applied->reload == ReloadResult::NotRunning) {
        problem = QStringLiteral("皮肤已保存，Fcitx5 主题 %1 已更新，Fcitx5 下次启动时生效。")
                      .arg(utf8Text(applied->name));
        icon = MessageIcon::Information;
    } else if (applied->reload == ReloadResult::Failed) {
        problem = QStringLiteral(
                      "皮肤已保存，Fcitx5 主题 %1 已更新，但 Fcitx5 未能重新载入（%2），"
                      "下次启动时生效。")
                      .arg(utf8Text(applied->name), utf8Text(applied->reloadProblem));
    }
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
    const platform::IniEntry entries[] = {{kApplyOnSaveEntry, checked ? u"1" : u"0"}};
    platform::StoreIniEntries(settings_, kFcitxSection, entries);
}

}  // namespace tandel
