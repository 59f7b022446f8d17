/*
 * Exports the skin as a Fcitx 5 theme folder that the user picks, then explains how to select it.
 * It proposes a folder named after the skin inside the user's themes folder and creates it for the
 * folder dialog, removing it again if it goes unused. The chosen path's last component is renamed
 * if it is a reserved theme name. The theme is then built and written, with a question before
 * overwriting an existing theme. The final message lists the configuration lines to add and the
 * theme's notices.
 */
#include "FcitxExport.h"

#include <QDir>
#include <QString>
#include <filesystem>
#include <system_error>

#include "AtelierDlg.h"
#include "FcitxNotices.h"
#include "FcitxThemeExport.h"
#include "IniText.h"
#include "PlatformServices.h"
#include "SkinDocument.h"
#include "TextCodec.h"
#include "ThemeFolder.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel {
namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The folder and those of its parents that do not exist yet, made; removed again by
// forgetUnused while still empty, unless the theme went there.
class ProposedFolder {
public:
    explicit ProposedFolder(const fs::path& folder) : folder_(folder) {
        std::error_code error;
        fs::path missing = folder;
        // Walks up from the folder to the first existing ancestor, recording each missing level,
        // deepest first.
        while (!missing.empty() && !fs::exists(missing, error)) {
            made_.push_back(missing);
            missing = missing.parent_path();
        }
        // Creation errors are only collected in error and otherwise ignored.
        fs::create_directories(folder, error);
    }
    void forgetUnused(const QString& chosen) {
        // The cleaned chosen path is compared with the proposed folder; an exact match keeps what
        // was made.
        if (!chosen.isEmpty() && fs::path(QDir::cleanPath(chosen).toStdString()) == folder_) {
            return;
        }
        std::error_code error;
        // Deepest first, so each child is removed before its parent.
        for (const fs::path& made : made_) {
            fs::remove(made, error);  // only while empty
        }
    }

private:
    fs::path folder_;
    std::vector<fs::path> made_;
};

}  // namespace

void ExportFcitxTheme(const SkinDocument& document, bool vertical, const QString& skinFile,
                      PlatformServices& services, QWidget* owner) {
    const QString caption = QString::fromUtf16(kMessageCaption);
    auto message = [&](const QString& body, MessageIcon icon, MessageButtons buttons) {
        return services.ShowMessage(owner, body, caption, icon, buttons);
    };
    const std::string skinName = utf16ToUtf8(fixedText(document.header.name));
    const std::optional<fs::path> themes = userThemesFolder();
    std::optional<ProposedFolder> proposed;
    QString start;
    if (themes) {
        const fs::path folder = *themes / themeFolderName(skinName);
        proposed.emplace(folder);
        start = text(folder.string());
    }
    const QString chosen =
        services.FolderName(owner, QStringLiteral("导出为 Fcitx5 主题"), start, {});
    if (proposed) {
        // Runs before the cancel check, so a cancelled dialog also cleans up.
        proposed->forgetUnused(chosen);
    }
    if (chosen.isEmpty()) {
        return;
    }
    fs::path folder = fs::path(QDir::cleanPath(chosen).toStdString());
    const std::string asked = folder.filename().string();
    const bool reserved = isReservedThemeName(asked);
    if (reserved) {
        // Only the last component changes, and the message below names both the asked and the
        // written name.
        folder.replace_filename(unreservedThemeName(asked));
    }

    ExportOptions options;
    options.vertical = vertical;
    const FcitxTheme theme = exportFcitxTheme(document, options);
    // skinFile goes to the writer as the path to keep.
    const fs::path keep = skinFile.toStdString();
    std::string why;
    // The first write never overwrites; Exists leads to the question and then to a second write
    // that may overwrite.
    WriteResult result = writeThemeFolder(theme, folder, false, keep, &why);
    if (result == WriteResult::Exists) {
        if (message(QStringLiteral("%1 中已有 Fcitx5 主题，是否替换？").arg(chosen),
                    MessageIcon::Warning, MessageButtons::YesNo) != kMessageYes) {
            return;
        }
        result = writeThemeFolder(theme, folder, true, keep, &why);
    }
    if (result != WriteResult::Written) {
        message(QStringLiteral("导出失败：%1").arg(text(why)), MessageIcon::Warning,
                MessageButtons::Ok);
        return;
    }

    QString body = QStringLiteral("已导出为 Fcitx5 主题：%1\n\n").arg(text(folder.string()));
    if (reserved) {
        body += QStringLiteral("“%1”是 Fcitx5 自己保留的主题名，所以主题写在了 %2。\n")
                    .arg(text(asked), text(folder.filename().string()));
    }
    // The hint to move the folder appears unless it sits directly in the user's themes folder.
    if (!themes || folder.parent_path() != *themes) {
        body += QStringLiteral(
            "Fcitx5 在 ~/.local/share/fcitx5/themes 中找主题，请把这个文件夹放到那里。\n");
    }
    body += QStringLiteral("在 ~/.config/fcitx5/conf/classicui.conf 中写入以下几行即可选用：\n");
    const std::string name = folder.filename().string();
    // The folder name is escaped for use as an ini value.
    body += QStringLiteral("Theme=%1\n").arg(text(escapeValue(name)));
    body += text(fontLine(theme)) + QLatin1Char('\n');
    if (vertical) {
        body += QStringLiteral("Vertical Candidate List=True\n");
    }
    body += QStringLiteral(
                "桌面使用深色模式时，Fcitx5 5.1 及以后的版本还要这一行才保留这个主题：\n%1\n")
                .arg(text(darkThemeLine(name)));
    body += QStringLiteral(
                "并在 ~/.config/fcitx5/config 的 [Behavior] 中写入 %1，"
                "否则拼音串显示在程序里，皮肤的拼音行会消失。\n")
                .arg(QString::fromLatin1(kPreeditLine));
    body += FcitxNoticeList(theme);
    message(body, MessageIcon::Information, MessageButtons::Ok);
}

}  // namespace tandel
