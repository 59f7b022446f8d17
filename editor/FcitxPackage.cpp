/*
 * Builds a Fcitx 5 theme package from the document and writes it to a file the author names. Run
 * asks for a license, preselecting the one the skin keeps or MIT when it keeps none, hands a
 * different choice to keep, then packages the theme. A package that does not come out gets a
 * warning listing the lint's errors, or the packager's problem when no error was found; only a
 * package that came out is offered a file name. message shows every outcome in one box with the
 * editor's caption.
 */
#include "FcitxPackage.h"

#include <QDateTime>
#include <QStringList>

#include "AtelierDlg.h"
#include "DurableFile.h"
#include "FcitxFindings.h"
#include "PlatformServices.h"
#include "SkinDocument.h"
#include "ThemePackage.h"

namespace tandel {

using namespace fcitx;

namespace {

// The view is converted by its size, so it need not end in a null byte.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

void FcitxPackage::Run(const SkinDocument& document, bool vertical, const KeepLicense& keep) {
    const std::optional<PackageLicense> kept = keptLicense(document.fcitxSettings);
    QStringList licenses;
    for (std::string_view id : kLicenseIds) {
        licenses << text(id);
    }
    const QString chosen =
        services_.ChooseItem(owner_, tr("导出 Fcitx5 主题包"), tr("许可证："), licenses,
                             int(kept.value_or(PackageLicense::Mit)));
    const std::optional<PackageLicense> license = licenseWithId(chosen.toStdString());
    // A cancelled or unknown choice matches no id and ends the command without a message.
    if (!license) {
        return;
    }
    // Comparing with an empty kept license is also unequal, so a first choice is handed to keep as
    // well.
    if (license != kept) {
        keep(*license);
    }
    PackageOptions options;
    options.theme.vertical = vertical;
    options.license = *license;
    options.time = QDateTime::currentSecsSinceEpoch();
    const PackageResult result = packageTheme(document, options);
    if (!result.archive) {
        QStringList lines;
        // Only errors are listed; warnings do not appear in this message.
        for (const LintFinding& finding : result.findings) {
            if (finding.severity == LintSeverity::Error) {
                lines << FcitxFindings::Line(finding);
            }
        }
        // With no error among the findings the failure came from elsewhere, and result.problem
        // gives its reason.
        message(lines.isEmpty()
                    ? tr("无法导出 Fcitx5 主题包：%1").arg(QString::fromStdString(result.problem))
                    : tr("主题有错误，Fcitx 5 不能按原样显示它；请先修正：\n%1")
                          .arg(lines.join(QLatin1Char('\n'))),
                true);
        return;
    }
    const QString path = services_.SaveFileName(owner_, tr("导出 Fcitx5 主题包"),
                                                tr("Fcitx5 主题包 (*.tar.gz)|*.tar.gz||"),
                                                QStringLiteral("tar.gz"));
    if (path.isEmpty()) {
        return;
    }
    // A failed write leaves the package unwritten and only warns; the command ends there.
    if (!replaceFile(path.toStdString(), *result.archive)) {
        message(tr("无法写入 %1").arg(path), true);
        return;
    }
    // lowestVersion names the earliest Fcitx version the success message promises shows the theme
    // as it is.
    message(tr("已导出 Fcitx5 主题包 %1：主题 %2（%3），Fcitx %4 及以后的版本按原样显示它。")
                .arg(path, QString::fromStdString(result.id), text(licenseId(*license)),
                     text(versionName(result.lowestVersion))),
            false);
}

void FcitxPackage::message(const QString& body, bool warning) {
    services_.ShowMessage(owner_, body, QString::fromUtf16(kMessageCaption),
                          warning ? MessageIcon::Warning : MessageIcon::Information,
                          MessageButtons::Ok);
}

}  // namespace tandel
