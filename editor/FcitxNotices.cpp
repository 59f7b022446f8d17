/*
 * Turns the notices an export records about what a Fcitx 5 theme could not hold into the block of
 * text the export's and apply's messages append. noticeText gives each notice kind its line,
 * taking the notice's number, width, height, detail or part as that kind needs. FcitxNoticeList
 * bullets the non-empty lines under a heading and gives nothing when no line remains.
 */
#include "FcitxNotices.h"

#include <QStringList>

using namespace tandel::fcitx;

namespace tandel {
namespace {

// Names the part an animated or undrawable notice concerns.
QString themePartText(ThemePart part) {
    switch (part) {
        case ThemePart::Background: return QStringLiteral("窗口背景");
        case ThemePart::PrevPage: return QStringLiteral("上一页按钮");
        case ThemePart::NextPage: return QStringLiteral("下一页按钮");
        case ThemePart::Overlay: return QStringLiteral("自定义图片");
        case ThemePart::Highlight: return QStringLiteral("焦点候选背景");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// What the theme could not hold, one line each; the font is in the lines that select it.
QString noticeText(const ExportNotice& n) {
    switch (n.kind) {
        case NoticeKind::StatusBar: return QStringLiteral("状态栏（Fcitx5 主题没有状态栏）");
        case NoticeKind::CustomPicture:
            return QStringLiteral("自定义图片 %1（主题只能带第一张自定义图片）").arg(n.number);
        case NoticeKind::Toolbox: return QStringLiteral("工具箱");
        case NoticeKind::SplitLine: return QStringLiteral("分割线");
        case NoticeKind::PinyinColour:
            return QStringLiteral(
                       "拼音串颜色 %1（写作 HighlightColor：输入法标出拼音时（如 Rime）"
                       "Fcitx5 用它，否则用候选词的颜色）")
                .arg(QString::fromStdString(n.detail));
        // An empty line is dropped by FcitxNoticeList, so the font never gets a bullet here.
        case NoticeKind::Font: return {};
        case NoticeKind::FontRounded:
            // detail is the skin's size as text and number the whole-point size written into the
            // theme.
            return QStringLiteral("字号 %1 磅（Fcitx5 的设置只取整磅：写作 %2 磅）")
                .arg(QString::fromStdString(n.detail))
                .arg(n.number);
        case NoticeKind::PinyinGap:
            // width and height carry the skin's gap and Fcitx's gap here, not a size.
            return QStringLiteral("拼音串与候选词之间 %1 像素的间距（Fcitx5 中为 %2 像素）")
                .arg(n.width)
                .arg(n.height);
        case NoticeKind::StackedPageButtons:
            return QStringLiteral("上下排列的翻页按钮（Fcitx5 把它们并排放）");
        case NoticeKind::CursorColour:
            return QStringLiteral("光标颜色 %1（Fcitx5 用候选词的颜色画光标）")
                .arg(QString::fromStdString(n.detail));
        case NoticeKind::CaretOffset:
            // width and height carry the horizontal and vertical offset.
            return QStringLiteral("窗口相对光标的偏移 %1, %2").arg(n.width).arg(n.height);
        case NoticeKind::Tiled:
            // width and height are the size of the picture the tiling was baked into.
            return QStringLiteral("窗口背景的平铺（Fcitx5 只会拉伸：已平铺成 %1×%2 的图片）")
                .arg(n.width)
                .arg(n.height);
        case NoticeKind::Animated:
            return themePartText(n.part) + QStringLiteral("的动画（只导出了第一帧）");
        case NoticeKind::Undrawable: return themePartText(n.part) + QStringLiteral("（无法画出）");
    }
    return {};
}

}  // namespace

QString FcitxNoticeList(const FcitxTheme& theme) {
    QStringList leftOut;
    for (const ExportNotice& notice : theme.notices) {
        // The line lives only in this if; empty lines are skipped so no bare bullet appears.
        if (QString line = noticeText(notice); !line.isEmpty()) {
            leftOut << QStringLiteral("· ") + line;
        }
    }
    // No notices, or only font ones, give an empty string and the caller's message gets nothing
    // added.
    if (leftOut.isEmpty()) {
        return {};
    }
    // The leading newline puts a blank line between the message's body and this block.
    return QStringLiteral("\n主题未能带入：\n") + leftOut.join(QLatin1Char('\n'));
}

}  // namespace tandel
