/*
 * Lists the Fcitx 5 lint's findings for the theme the document exports with default export
 * options, one list line per finding. Check clears the list and builds it again on every call, so
 * it can follow each change to the skin. Line turns one finding into text and is also used outside
 * this box to list a package's errors. Each item's tooltip holds what Fcitx does and how to mend
 * it.
 */
#include "FcitxFindings.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "SkinDocument.h"
#include "ThemeFolder.h"

namespace tandel {

using fcitx::LintFinding;
using fcitx::LintRule;

FcitxFindings::FcitxFindings(QWidget* parent)
    : QGroupBox(tr("Fcitx5 检查"), parent), list_(new QListWidget) {
    // The list takes the box's title as its accessible name, so a screen reader announces it as
    // "Fcitx5 检查".
    list_->setAccessibleName(title());
    list_->setWordWrap(true);
    list_->setSpacing(3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
}

void FcitxFindings::Check(const SkinDocument& document) {
    list_->clear();
    // Default options give the theme an export with no choices would write.
    const fcitx::ExportOptions options;
    const fcitx::FcitxTheme theme = fcitx::exportFcitxTheme(document, options);
    // The lint checks names against the folder name the exported theme's name would get, not
    // against the raw name.
    const std::string id = fcitx::plainThemeFolderName(fcitx::exportedThemeName(document, options));
    std::string why;
    const std::optional<std::vector<LintFinding>> findings =
        fcitx::lintForEveryVersion(theme, id, &why);
    // A lint that cannot run gives one line with its reason instead of findings.
    if (!findings) {
        list_->addItem(tr("无法检查：%1").arg(QString::fromStdString(why)));
        return;
    }
    // A clean theme still gets a line, so it is told apart from a list that has never been
    // checked.
    if (findings->empty()) {
        list_->addItem(tr("没有发现问题"));
    }
    for (const LintFinding& finding : *findings) {
        // The list owns the item through the parent argument; the tooltip puts Fcitx's behaviour
        // and the mend on two lines.
        auto* item = new QListWidgetItem(Line(finding), list_);
        item->setToolTip(QString::fromStdString(finding.fcitxDoes + "\n" + finding.mend));
    }
}

QString FcitxFindings::Line(const LintFinding& finding) {
    const QString subject = QString::fromStdString(finding.subject);
    QString what;
    switch (finding.rule) {
        case LintRule::NoMiddle: what = tr("九宫格边距没有给图片留下中间部分，Fcitx 5.1 会画错"); break;
        case LintRule::ReservedName: what = tr("主题名为 Fcitx 保留，Fcitx 5.1 会忽略这个主题"); break;
        case LintRule::SystemThemeName: what = tr("主题名与系统已安装的主题相同"); break;
        case LintRule::UnreadablePicture: what = tr("Fcitx 无法读取这张图片"); break;
        case LintRule::SmallerThanMargins: what = tr("背景图片小于它的九宫格边距"); break;
        case LintRule::TextCut: what = tr("文字放不进窗口的高度"); break;
        case LintRule::LowContrast:
            // measure is the contrast ratio, written with two decimals: 2.4 reads "2.40:1".
            what = tr("候选文字与背景的对比度只有 %1:1，低于 3:1")
                       .arg(QString::number(finding.measure, 'f', 2));
            break;
        case LintRule::HighlightUnseen: what = tr("焦点候选与其他候选看不出区别"); break;
        case LintRule::NewerKey: what = tr("用了 Fcitx 5.1 才有的键，Fcitx 5.0 会忽略它"); break;
        case LintRule::OverlayCut: what = tr("叠加图片被面板裁掉"); break;
    }
    const QString severity =
        finding.severity == fcitx::LintSeverity::Error ? tr("错误") : tr("警告");
    // For example an error reads "错误：<what>（<subject>）", with the key or picture in the brackets.
    return tr("%1：%2（%3）").arg(severity, what, subject);
}

}  // namespace tandel
