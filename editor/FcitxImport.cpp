/*
 * Reads a Fcitx 5 theme folder the author picks into the document and turns the reader's notices
 * into one message text listing what the skin's preview leaves out. ImportFcitxTheme asks the
 * platform services for a folder, starting in the user's themes folder when one is found and in
 * the home folder otherwise, with the system's themes folder passed as a further place.
 * readFcitxTheme parses the folder, and only a theme it accepts reaches applyFcitxTheme, so a
 * refused theme leaves the document untouched. describeImported, with importedPart for picture
 * notices, gives each notice its line.
 */
#include "FcitxImport.h"

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "AtelierDlg.h"
#include "CandidateControls.h"
#include "FcitxThemeImport.h"
#include "PlatformServices.h"
#include "SkinDocument.h"
#include "ThemeFolder.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel {
namespace {

// Where Debian installs the themes every user has.
constexpr const char* kSystemThemes = "/usr/share/fcitx5/themes";

// Names the theme part a notice's picture belonged to, for the unreadable-picture line.
QString importedPart(ThemePart part) {
    switch (part) {
        case ThemePart::Background: return QStringLiteral("窗口背景");
        case ThemePart::PrevPage: return QStringLiteral("上一页按钮");
        case ThemePart::NextPage: return QStringLiteral("下一页按钮");
        case ThemePart::Overlay: return QStringLiteral("叠加图片");
        case ThemePart::Highlight: return QStringLiteral("高亮背景");
    }
    // Reached only for a value outside the enumerators; the line then lacks the part's name.
    return {};
}

// Each notice kind puts its detail text where its own sentence needs it.
QString describeImported(const ImportNotice& n) {
    const QString detail = QString::fromStdString(n.detail);
    switch (n.kind) {
        case ImportNoticeKind::Blur: return QObject::tr("窗口背后的模糊效果");
        case ImportNoticeKind::ShadowMargin:
            return QObject::tr("阴影边距（%1）：皮肤把它画作窗口的一部分").arg(detail);
        case ImportNoticeKind::Menu: return QObject::tr("菜单（皮肤没有菜单）");
        case ImportNoticeKind::UnreadablePicture:
            return QObject::tr("%1的图片 %2（编辑器无法读取）").arg(importedPart(n.part), detail);
        case ImportNoticeKind::PinyinMarking:
            return QObject::tr("输入法标出的拼音的文字和底色（%1），皮肤的拼音串用候选词颜色")
                .arg(detail);
        case ImportNoticeKind::OverlayClip: return QObject::tr("叠加图片的裁剪边距");
        case ImportNoticeKind::OverlayCut:
            return QObject::tr("叠加图片超出面板的 %1 像素（左、上、右、下）：Fcitx5 不画，皮肤也不画")
                .arg(detail);
        case ImportNoticeKind::HighlightReach:
            return QObject::tr(
                       "高亮背景超出候选词 %1 像素（左、上、右、下），焦点候选背景只超出 3 像素")
                .arg(detail);
        case ImportNoticeKind::CandidateGap:
            // Two arguments in turn: detail is the theme's gap, then kCandidateRowGap is the
            // skin's fixed gap; detail "6" reads "候选词之间 6 像素的间隔（皮肤为 kCandidateRowGap 像素）".
            return QObject::tr("候选词之间 %1 像素的间隔（皮肤为 %2 像素）")
                .arg(detail)
                .arg(kCandidateRowGap);
        case ImportNoticeKind::OnePageButton:
            return QObject::tr("只有一个翻页按钮的图片：Fcitx5 不显示翻页按钮，皮肤也不显示");
        case ImportNoticeKind::TextCut:
            return QObject::tr("完整的 %1（皮肤中已截断）").arg(detail);
        case ImportNoticeKind::BadValue:
            return QObject::tr("%1：Fcitx5 不接受这个值，皮肤按默认值").arg(detail);
    }
    return {};
}

}  // namespace

bool ImportFcitxTheme(SkinDocument& document, PlatformServices& services, QWidget* owner,
                      QString* notices) {
    const std::optional<fs::path> themes = userThemesFolder();
    // Without a user themes folder the dialog starts in the home folder.
    const QString start = themes ? QString::fromStdString(themes->string()) : QDir::homePath();
    const QString chosen = services.FolderName(owner, QStringLiteral("从 Fcitx5 主题导入"), start,
                                               {QString::fromLatin1(kSystemThemes)});
    // An empty name means the author cancelled: no change and no message.
    if (chosen.isEmpty()) {
        return false;
    }
    std::string why;
    const std::optional<ImportedTheme> theme =
        readFcitxTheme(QDir::cleanPath(chosen).toStdString(), {}, &why);
    // On failure why holds the reader's reason, shown in the warning.
    if (!theme) {
        services.ShowMessage(owner, QStringLiteral("导入失败：%1").arg(QString::fromStdString(why)),
                             QString::fromUtf16(kMessageCaption), MessageIcon::Warning,
                             MessageButtons::Ok);
        return false;
    }
    // The notices are taken from the read theme afterwards, not from the document.
    applyFcitxTheme(*theme, document);
    QStringList leftOut;
    for (const ImportNotice& notice : theme->notices) {
        leftOut << QStringLiteral("· ") + describeImported(notice);
    }
    // A null notices pointer skips the text; an import without notices sets an empty string, so
    // the caller can tell by isEmpty whether anything is worth a message.
    if (notices != nullptr) {
        *notices = leftOut.isEmpty()
                       ? QString()
                       : QObject::tr("皮肤的预览不显示主题的以下部分；它们保存在皮肤的 Fcitx5 "
                                     "设置里，导出时原样写回：\n") +
                             leftOut.join(QLatin1Char('\n'));
    }
    // True even when notices were produced: those parts are kept in the skin's Fcitx 5 settings.
    return true;
}

}  // namespace tandel
