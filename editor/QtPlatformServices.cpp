/*
 * Implements the editor's platform services with Qt's standard dialogs, QProcess and
 * QDesktopServices. The dialogs are modal; an empty string or an invalid colour means the user
 * cancelled. Two free helpers adapt inputs: QtFileFilter rewrites pipe-separated filters into the
 * ";;" form Qt's file dialogs take, and SplitParameters turns a parameter line into the argument
 * list startDetached needs.
 */
#include "QtPlatformServices.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include "Dialogs.h"

namespace tandel {

QString QtFileFilter(const QString& filter) {
    // SkipEmptyParts drops the empty pieces after a trailing "||", so "text (*.a;*.b)|*.a;*.b||"
    // yields two parts.
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Parts are taken in pairs of description and patterns; an odd last part has no patterns and
    // is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The description is cut at its first "(" and the patterns follow it space-separated,
        // giving "text (*.a *.b)".
        filters << QStringLiteral("%1 (%2)").arg(parts[i].section(QLatin1Char('('), 0, 0).trimmed(),
                                                 patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

// Quotes toggle grouping and are themselves dropped; started lets a pair of quotes stand for an
// empty argument. `-x "a b" ""` gives "-x", "a b" and an empty string, and `a"b c"d` gives the
// single argument "ab cd". There is no way to write a literal quote.
QStringList SplitParameters(const QString& parameters) {
    QStringList arguments;
    QString current;
    bool quoted = false, started = false;
    for (QChar c : parameters) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            started = true;
        } else if (c.isSpace() && !quoted) {
            if (started) {
                arguments << current;
                current.clear();
                started = false;
            }
        } else {
            current += c;
            started = true;
        }
    }
    if (started) {
        arguments << current;
    }
    return arguments;
}

QString QtPlatformServices::OpenFileName(QWidget* owner, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, QString(), QString(), QtFileFilter(filter));
}

QString QtPlatformServices::SaveFileName(QWidget* owner, const QString& title,
                                         const QString& filter, const QString& defaultExtension) {
    QFileDialog dialog(owner, title, QString(), QtFileFilter(filter));
    // The default suffix is added when the typed name has none; clearing DontConfirmOverwrite
    // makes the dialog ask before replacing a file.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExtension);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // An accepted dialog with no selection also counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QString QtPlatformServices::FolderName(QWidget* owner, const QString& title, const QString& start,
                                       const QStringList& places) {
    if (places.isEmpty()) {
        // Without places the static dialog is used, which may be the native one.
        return QFileDialog::getExistingDirectory(owner, title, start);
    }
    QFileDialog dialog(owner, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The places go to the dialog's side bar, which only Qt's own dialog has.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The places follow the dialog's default side bar entries.
    QList<QUrl> sideBar = dialog.sidebarUrls();
    for (const QString& place : places) {
        sideBar << QUrl::fromLocalFile(place);
    }
    dialog.setSidebarUrls(sideBar);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

int QtPlatformServices::ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                                    MessageIcon icon, MessageButtons buttons) {
    // Icons other than Information and Warning show no icon, and any buttons value other than
    // YesNo gives a single Ok.
    QMessageBox box(
        icon == MessageIcon::Information ? QMessageBox::Information
        : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                         : QMessageBox::NoIcon,
        caption, text,
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
        owner);
    // The buttons speak the skin author's language, as the system's own message boxes do.
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
        {QMessageBox::Yes, u"是(&Y)"}, {QMessageBox::No, u"否(&N)"}, {QMessageBox::Ok, u"确定"}};
    for (const auto& [button, label] : captions) {
        // box.button gives null for a button the box does not have, so only present buttons are
        // relabelled; the & marks the mnemonic letter.
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(QString::fromUtf16(label));
        }
    }
    const int result = box.exec();
    // Any result other than Yes or No, such as Ok, is reported as kMessageOk.
    return result == QMessageBox::Yes  ? kMessageYes
           : result == QMessageBox::No ? kMessageNo
                                       : kMessageOk;
}

int QtPlatformServices::SavePrompt(QWidget* owner) {
    CDlgMessageBoxClose prompt(owner);
    // exec's own result is ignored; the answer is what the dialog records.
    prompt.exec();
    return prompt.Answer();
}

bool QtPlatformServices::StartProgram(const QString& program, const QString& parameters) {
    // The program runs detached and is not waited for; the result only says whether it started.
    return QProcess::startDetached(program, SplitParameters(parameters));
}

bool QtPlatformServices::OpenWebPage(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

QString QtPlatformServices::ChooseItem(QWidget* owner, const QString& title, const QString& label,
                                       const QStringList& items, int current) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // value gives an empty string for an out-of-range current, such as -1.
    dialog.setTextValue(items.value(current));
    // The list is named by its label, without the colon.
    if (auto* list = dialog.findChild<QComboBox*>()) {
        list->setAccessibleName(QString(label).remove(QRegularExpression(QStringLiteral("[:：]$"))));
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QColor QtPlatformServices::PickColour(QWidget* owner) {
    // The dialog opens on black; cancelling gives an invalid colour.
    return QColorDialog::getColor(Qt::black, owner);
}

QColor QtPlatformServices::ScreenPixel(QPoint globalPosition) {
    QScreen* screen = QGuiApplication::screenAt(globalPosition);
    // screenAt gives null for a point that lies on no screen.
    if (screen == nullptr) {
        return {};
    }
    // Window 0 is the whole screen, measured from the screen's own corner.
    const QPoint onScreen = globalPosition - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage();
    // A null grab, as where the platform refuses screen capture, also gives an invalid colour.
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

}  // namespace tandel
