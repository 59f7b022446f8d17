/*
 * Shared helpers for the property pages: colour and number conversions, font measurements,
 * thumbnail drawing and a picture pipeline. A picture path comes from a drop or the open-file
 * dialog in PickPictureFile. NormalizePicture then checks it and rewrites it into the single
 * temporary folder that PictureFolder creates, and the pages keep the path it returns.
 * ScalePictureToFile and CombineStatePictures write into that same folder. Every drawing helper
 * sizes its picture through placeIn, so thumbnails and state strips place pictures the same way.
 */
#include "PageFramework.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "CxImage.h"
#include "Dpi.h"
#include "DurableFile.h"
#include "Font.h"
#include "MyStatic.h"
#include "PictureDrop.h"
#include "PictureLimits.h"
#include "PlatformServices.h"
#include "RUZizod.h"
#include "SkinDocument.h"
#include "TextCodec.h"

namespace tandel {
namespace {

// Both filters follow the "text (patterns)|patterns||" form that OpenFileName takes; the second
// leaves out GIF, matching IsPictureFileName without allowGif.
const QString kFilterWithGif = QStringLiteral(
    "澜石输入法预览文件 (*.png;*.bmp;*.jpg;*.jpeg;*.gif)|*.PNG;*.bmp;*.jpg;*.jpeg;*.gif||");
const QString kFilterWithoutGif =
    QStringLiteral("澜石输入法预览文件 (*.png;*.bmp;*.jpg;*.jpeg;)|*.PNG;*.bmp;*.jpg;*.jpeg;||");

bool writeBytes(const QString& path, std::span<const std::uint8_t> bytes) {
    return replaceFile(path.toStdU16String(), bytes);
}

bool writePng(const QString& path, const CxImage& image) {
    std::optional<std::vector<std::uint8_t>> png = image.encode(kSavePng);
    return png && writeBytes(path, *png);
}

Font documentFont(const SkinDocument& document, int n, bool bold, bool scaled) {
    const FontSetting& setting = document.fontSettings[n];
    LogicalFont logical;
    logical.face = std::u16string(fixedText(setting.face));
    // Scaled sizes go through the DPI editor to screen size; unscaled ones keep the stored skin
    // size.
    const int size = scaled ? CDPIEditor::Instance().ScaleValue(setting.size) : setting.size;
    logical.height = -size;
    // The bold argument forces weight 700 even when the font entry itself is not bold.
    logical.weight = bold || setting.bold != 0 ? 700 : 400;
    return Font(logical);
}

// Centred at natural size when smaller than the box both ways, else stretched over it.
QRect placeIn(const QRect& box, QSize picture) {
    // Example: a 100 x 50 box at (0,0) and a 40 x 20 picture give (30, 15, 40, 20); a 40 x 60
    // picture is taller than the box, so it is stretched to 100 x 50 without keeping its aspect
    // ratio.
    if (picture.width() < box.width() && picture.height() < box.height()) {
        return {box.left() + (box.width() - picture.width()) / 2,
                box.top() + (box.height() - picture.height()) / 2, picture.width(),
                picture.height()};
    }
    return box;
}

// Returns the picture's own size, not the size drawn, so callers learn its natural dimensions even
// when it is stretched.
QSize drawPicture(QPainter& painter, const QRect& box, const QImage& picture,
                  const QColor& background) {
    painter.fillRect(box, background);
    if (picture.isNull()) {
        return {0, 0};
    }
    painter.drawImage(placeIn(box, picture.size()), picture);
    return picture.size();
}

QImage decodeFile(const QString& path) {
    QFile file(path);
    // An empty path or an unreadable file yields a null QImage, which the drawing helpers turn
    // into a background-only box and 0 x 0.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return DecodePicture(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())));
}

// Serves as the document's animation probe: a picture counts as animated only when it decodes and
// has more than one frame, so undecodable bytes count as still.
bool decodesAnimated(std::span<const std::uint8_t> bytes) {
    CxImage image;
    return image.decode(bytes) && image.frameCount() > 1;
}

QSize drawStateStrip(QPainter& painter, const std::vector<QRect>& boxes, const QImage& strip,
                     const QColor& background) {
    // Every box is cleared even when the strip is missing, so states drawn earlier do not linger.
    for (const QRect& box : boxes) {
        painter.fillRect(box, background);
    }
    const int n = int(boxes.size());
    if (strip.isNull() || n == 0) {
        return {0, 0};
    }
    // The state width is the strip width divided by the box count, with the remainder dropped: a
    // 91-pixel strip over 3 boxes gives 30-pixel states, and its last column is never drawn.
    const QSize state(strip.width() / n, strip.height());
    for (int k = 0; k < n; ++k) {
        // For k = 2 with 30-pixel states, the source starts at x = 60.
        const QRect source(k * state.width(), 0, state.width(), state.height());
        painter.drawImage(placeIn(boxes[std::size_t(k)], state), strip, source);
    }
    return state;
}

}  // namespace

QStringList AlignmentNames() {
    return {QStringLiteral("左上"), QStringLiteral("中上"), QStringLiteral("右上"),
            QStringLiteral("左中"), QStringLiteral("中中"), QStringLiteral("右中"),
            QStringLiteral("左下"), QStringLiteral("中下"), QStringLiteral("右下")};
}

void FillAlignmentList(QComboBox* list) {
    list->clear();
    list->addItems(AlignmentNames());
}

// Example: 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is discarded.
QColor ColourFromColorRef(std::uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The result's top byte is always 0 and the colour's alpha is dropped.
std::uint32_t ColorRefFromColour(const QColor& colour) {
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

std::int32_t ParseNumberField(const QString& text) {
    // The scan below runs over the bytes of this conversion, and any non-digit byte ends the
    // number.
    const std::string gbk = utf16ToGbk(text.toStdU16String());
    std::size_t i = 0;
    // The blanks skipped are space and '\t' through '\r', the same set isspace uses in the C
    // locale.
    while (i < gbk.size() && (gbk[i] == ' ' || (gbk[i] >= '\t' && gbk[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < gbk.size() && (gbk[i] == '-' || gbk[i] == '+')) {
        negative = gbk[i] == '-';
        ++i;
    }
    // Wraps like the 32-bit conversion it stands in for, without overflowing.
    std::uint32_t value = 0;
    for (; i < gbk.size() && gbk[i] >= '0' && gbk[i] <= '9'; ++i) {
        value = value * 10u + std::uint32_t(gbk[i] - '0');
    }
    // Negation happens in unsigned arithmetic before the cast: "-12" gives 12, then 0u - 12, then
    // -12 as int32; "+7x" gives 7, and "abc" gives 0.
    return std::int32_t(negative ? 0u - value : value);
}

// Only entries 0 to 5 are measured, and others give 0; unlike MeasureTextWidth, the size is not
// scaled.
int MeasureFontHeight(const SkinDocument& document, int n) {
    if (n < 0 || n >= 6) {
        return 0;
    }
    return measureText(documentFont(document, n, false, false), n == 0 ? u"一" : u"A").cy;
}

int MeasureTextWidth(const SkinDocument& document, std::u16string_view text, bool secondFont) {
    const Font font = documentFont(document, secondFont ? 1 : 0, secondFont, true);
    int width = 0;
    for (char16_t c : text) {
        // Widths are summed one character at a time, so pairs are never measured together; empty
        // text gives 0.
        width += measureText(font, std::u16string_view(&c, 1)).cx;
    }
    return width;
}

// The static folder is made on the first call and kept for the whole run; QTemporaryDir removes it
// and its contents when destroyed at exit. If creation fails, every call returns empty and every
// writer below returns empty too.
QString PictureFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tandel-skin-editor-XXXXXX"));
    return folder.isValid() ? folder.path() + QLatin1Char('/') : QString();
}

void UseImageLayerForAnimation() {
    SkinDocument::setAnimationProbe(&decodesAnimated);
}

QString PickPictureFile(PlatformServices& services, QWidget* owner, bool allowGif) {
    // The dropped path is taken first, so it is consumed even when refused and never reaches a
    // later dialog.
    const QString dropped = DroppedPicture::Take();
    if (!dropped.isEmpty() && !IsPictureFileName(dropped, allowGif)) {
        // What the dialog's filter would not have offered.
        services.ShowMessage(owner, QString::fromUtf16(kWrongPictureType),
                             QString::fromUtf16(kEditorCaption), MessageIcon::Information,
                             MessageButtons::Ok);
        return {};
    }
    const QString path = !dropped.isEmpty()
                             ? dropped
                             : services.OpenFileName(owner, allowGif ? kFilterWithGif
                                                                     : kFilterWithoutGif);
    // A cancelled dialog gives empty; otherwise the result is whatever NormalizePicture returns,
    // which can also be empty.
    return path.isEmpty() ? QString() : NormalizePicture(services, path);
}

QString NormalizePicture(PlatformServices& services, const QString& path) {
    CxImage image;
    const QString folder = PictureFolder();
    // A file that does not load is refused silently, before any size check.
    if (path.isEmpty() || folder.isEmpty() || !image.loadFile(path.toStdU16String())) {
        return {};
    }
    if (image.width() > kMaxPictureWidth || image.height() > kMaxPictureHeight) {
        services.ShowMessage(nullptr, QString::fromUtf16(kPictureTooLarge),
                             QString::fromUtf16(kEditorCaption), MessageIcon::None,
                             MessageButtons::Ok);
        return {};
    }
    const QString name = QFileInfo(path).fileName();
    // The base is the name up to its first dot: "a.b.png" gives "a".
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    // Animated pictures are copied byte for byte to keep their frames, and the extension is taken
    // from the last dot: "x.y.gif" becomes folder + "x.gif".
    if (image.frameCount() > 1) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString target = folder + base + (dot >= 0 ? name.mid(dot) : QString());
        // QFile::copy does not overwrite an existing file, so an earlier copy under the same name
        // is removed first.
        QFile::remove(target);
        return QFile::copy(path, target) ? target : QString();
    }
    // Still pictures are re-encoded as PNG: "photo.jpg" becomes "photo.png".
    const QString target = folder + base + QStringLiteral(".png");
    return writePng(target, image) ? target : QString();
}

QString ScalePictureToFile(const QString& path, int width, int height) {
    CxImage image;
    const QString folder = PictureFolder();
    if (folder.isEmpty() || !image.loadFile(path.toStdU16String()) ||
        !image.resample(width, height)) {
        return {};
    }
    // The target keeps the source's full file name, extension included, while the bytes written
    // are PNG.
    const QString target = folder + QFileInfo(path).fileName();
    return writePng(target, image) ? target : QString();
}

QString CombineStatePictures(int slot, const QStringList& statePaths) {
    // states owns every loaded picture until the function returns, so the pointers in cells stay
    // valid while MakeStrip reads them. A load that fails enters cells as nullptr, which keeps the
    // cell positions.
    std::vector<std::unique_ptr<RUZizodGdi>> states;
    std::vector<const RUZizodGdi*> cells;
    for (const QString& path : statePaths) {
        auto state = std::make_unique<RUZizodGdi>();
        cells.push_back(state->LoadFromFile(path.toStdU16String()) ? state.get() : nullptr);
        states.push_back(std::move(state));
    }
    std::unique_ptr<RUZizodGdi> strip = MakeStrip(cells);
    const QString folder = PictureFolder();
    if (!strip || folder.isEmpty()) {
        return {};
    }
    // The file is named after the slot, so combining again for the same slot writes to the same
    // path.
    const QString target = folder + QString::number(slot) + QStringLiteral(".png");
    return writePng(target, strip->Image()) ? target : QString();
}

QSize DrawPictureFile(QPainter& painter, const QRect& box, const QString& path,
                      const QColor& background) {
    return drawPicture(painter, box, decodeFile(path), background);
}

QSize DrawPictureBytes(QPainter& painter, const QRect& box, std::span<const std::uint8_t> bytes,
                       const QColor& background) {
    return drawPicture(painter, box, DecodePicture(bytes), background);
}

QSize DrawStateStrip(QPainter& painter, const std::vector<QRect>& boxes, const QString& path,
                     const QColor& background) {
    return drawStateStrip(painter, boxes, decodeFile(path), background);
}

QSize DrawStateStrip(QPainter& painter, const std::vector<QRect>& boxes,
                     std::span<const std::uint8_t> bytes, const QColor& background) {
    return drawStateStrip(painter, boxes, DecodePicture(bytes), background);
}

}  // namespace tandel
