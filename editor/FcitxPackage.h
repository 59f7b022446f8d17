// "导出 Fcitx5 主题包…": the skin's theme as a package for Fcitx 5 users (tdskn package-fcitx5).
#pragma once

#include <QObject>
#include <functional>

#include "PackageLicense.h"

class QWidget;

namespace tandel {

class PlatformServices;
class SkinDocument;

class FcitxPackage : public QObject {
    Q_OBJECT
public:
    // Where the license the author chose goes when it is not the one the skin keeps.
    using KeepLicense = std::function<void(fcitx::PackageLicense)>;

    FcitxPackage(PlatformServices& services, QWidget* owner) : services_(services), owner_(owner) {}

    // Asks the license (offering the skin's), checks the theme of the horizontal (or vertical)
    // window and, when the lint finds no error, writes the package where the author says.
    void Run(const SkinDocument& document, bool vertical, const KeepLicense& keep);

private:
    void message(const QString& body, bool warning);

    PlatformServices& services_;
    QWidget* owner_;
};

}  // namespace tandel
