// What every page shares: numbers in fields, the picture import pipeline, the state strips and
// the thumbnails.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "CxImage.h"
#include "FakeServices.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "TestFiles.h"

namespace tandel::testing {
namespace {

// Tests the helpers every editor page relies on: reading a number from a field's text, the field
// that reports number changes, the import pipeline that checks and rewrites pictures into one
// picture folder, the joining of state pictures into a strip, the drawing of thumbnails and the
// font measures. The import tests share a fixture whose temporary folder holds source files and
// whose fake services record messages, queued file-dialog answers and dialog filters. Imports are
// read back from disk and decoded to check their size and pixels.
TEST(ParseNumberField, ReadsTheNumberAtTheStartOfTheText) {
    // Leading blanks are skipped, and a sign counts only directly before a digit, so "- 3" and "-"
    // give 0. Reading stops at the first non-digit, so "12x" and "12 3" give 12, and text with no
    // leading digits gives 0.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"12", 12},   {"  12", 12},    {"\t-7", -7}, {"+5", 5},  {"12x", 12},
        {"12 3", 12}, {"abc", 0},      {"", 0},      {"x12", 0}, {"-", 0},
        {"700", 700}, {"默认大小", 0}, {"- 3", 0},   {"007", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumberField(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(NumberField, TheRangeLimitsOnlyTheSpinButton) {
    NumberField field(0, 10);
    QSignalSpy changes(&field, &NumberField::ValueChanged);

    // The spy is cleared after the edit is emptied, so only the three keystrokes are counted.
    field.Edit()->clear();
    changes.clear();
    // The texts "7", "70" and "700" are three different numbers, so each key reports a change,
    // even though 700 is above the maximum of 10.
    QTest::keyClicks(field.Edit(), QStringLiteral("700"));
    EXPECT_EQ(field.Edit()->text(), QStringLiteral("700")) << "a number typed beyond the range";
    EXPECT_EQ(field.Value(), 700);
    ASSERT_EQ(changes.count(), 3) << "each key changes the text";
    EXPECT_EQ(changes.last().at(0).toInt(), 700);

    // Spinning clamps to the range: 700 + 1 becomes 10, and a further step up stays at 10.
    field.Spin(1);
    EXPECT_EQ(field.Value(), 10) << "the spin brings the number back into its range";
    field.Spin(1);
    EXPECT_EQ(field.Value(), 10);
    field.SetValue(0);
    EXPECT_EQ(changes.last().at(0).toInt(), 0) << "set by the page, reported like typing";
    changes.clear();
    field.SetValue(0);
    EXPECT_EQ(changes.count(), 0) << "not when the field shows that number already";
    // At the minimum 0, a step down stays 0. The next step up gives 1 and rewrites the text.
    field.Spin(-1);
    EXPECT_EQ(field.Value(), 0);
    field.Spin(1);
    EXPECT_EQ(field.Edit()->text(), QStringLiteral("1"));

    // Trailing non-digits are ignored when reading the value.
    field.Edit()->setText(QStringLiteral("3px"));
    EXPECT_EQ(field.Value(), 3);
    EXPECT_EQ(field.Edit()->text(), QStringLiteral("3px")) << "the text stays as typed";
}

// A change is reported when the number changes, never when only its text does.
TEST(NumberField, ReportsAChangeOnlyWhenTheNumberChanges) {
    // reports says whether setting the text must emit exactly one ValueChanged; reported is the
    // number that signal carries.
    struct Case {
        const char* text;
        bool reports;
        int reported;
    };
    // The cases run in order on one field, so each is judged against the number left by the case
    // before it: "05" after "5" reports nothing, and "" after "6" reports 0.
    const Case cases[] = {
        {"5", true, 5}, {"05", false, 5}, {"5px", false, 5}, {"6", true, 6},
        {"", true, 0},  {"0", false, 0},  {"-0", false, 0},  {"-3", true, -3},
    };
    NumberField field(-10, 10);
    QSignalSpy changes(&field, &NumberField::ValueChanged);
    for (const Case& c : cases) {
        changes.clear();
        field.Edit()->setText(QString::fromUtf8(c.text));
        if (!c.reports) {
            EXPECT_EQ(changes.count(), 0) << c.text;
        } else {
            ASSERT_EQ(changes.count(), 1) << c.text;
            EXPECT_EQ(changes.last().at(0).toInt(), c.reported) << c.text;
        }
        changes.clear();
        // Setting the number the field already holds must stay silent, whatever text shows it.
        field.SetValue(field.Value());
        EXPECT_EQ(changes.count(), 0) << "the number it shows, set again: " << c.text;
    }
}

class PictureImport : public ::testing::Test {
protected:
    // Writes the bytes under the temporary folder and returns the full path as the pipeline
    // expects it.
    QString file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        writeFile(folder / name, bytes);
        return QString::fromStdString((folder / name).string());
    }
    // Reads a written picture back and decodes it, so tests check the file on disk and not the
    // return value alone.
    static QImage decoded(const QString& path) {
        const std::vector<std::uint8_t> bytes = readFile(path.toStdString());
        return DecodePicture(bytes);
    }

    TemporaryFolder folder;
    FakeServices services;
};

// The limit is inclusive, and each side is checked on its own: 801 x 600 and 800 x 601 are both
// refused. Only a refused picture shows the too-large message, once.
TEST_F(PictureImport, PicturesUpTo800By600AreAccepted) {
    const struct {
        int width, height;
        bool accepted;
    } cases[] = {{800, 600, true}, {801, 600, false}, {800, 601, false}, {1, 1, true}};
    for (const auto& c : cases) {
        services.messages.clear();
        const QString normalised =
            NormalizePicture(services, file("p.png", pngBytes(c.width, c.height)));
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(!normalised.isEmpty(), c.accepted);
        EXPECT_EQ(services.messageTexts(),
                  c.accepted ? QStringList() : QStringList{QString::fromUtf16(kPictureTooLarge)});
    }
}

// The name is cut at its first dot and given ".png", so "a.b.png" becomes "a.png" in the picture
// folder.
TEST_F(PictureImport, StillPicturesAreWrittenAsPngNamedUpToTheFirstDot) {
    const QString normalised =
        NormalizePicture(services, file("a.b.png", pngBytes(30, 20, 0xFF0000FF)));
    EXPECT_EQ(normalised, PictureFolder() + QStringLiteral("a.png"));
    const QImage picture = decoded(normalised);
    ASSERT_EQ(picture.size(), QSize(30, 20));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(255, 0, 0));

    // A BMP source is produced by encoding a decoded PNG, so the pipeline must convert formats as
    // well as rename.
    CxImage bmp;
    ASSERT_TRUE(bmp.decode(pngBytes(4, 3, 0x00FF00FF)));
    const std::optional<std::vector<std::uint8_t>> bmpBytes = bmp.encode(kSaveBmp);
    ASSERT_TRUE(bmpBytes);
    const QString fromBmp = NormalizePicture(services, file("photo.bmp", *bmpBytes));
    EXPECT_EQ(fromBmp, PictureFolder() + QStringLiteral("photo.png"));
    const std::vector<std::uint8_t> written = readFile(fromBmp.toStdString());
    ASSERT_GE(written.size(), 8u);
    // The byte at index 1 of a PNG file is 'P', from its fixed signature.
    EXPECT_EQ(written[1], 'P') << "the content is PNG";
}

// An animated GIF keeps its extension and its exact bytes, while its name is still cut at the
// first dot.
TEST_F(PictureImport, AnimatedPicturesAreCopiedUnchanged) {
    const std::vector<std::uint8_t> gif = animatedGifBytes(20, 10, 3);
    const QString normalised = NormalizePicture(services, file("x.y.gif", gif));
    EXPECT_EQ(normalised, PictureFolder() + QStringLiteral("x.gif"));
    EXPECT_EQ(readFile(normalised.toStdString()), gif);
}

// Unlike a too-large picture, bytes that do not decode and a path that does not exist are refused
// silently.
TEST_F(PictureImport, FilesThatDoNotDecodeAreRefusedWithoutAMessage) {
    EXPECT_TRUE(NormalizePicture(services, file("bad.png", {1, 2, 3})).isEmpty());
    EXPECT_TRUE(NormalizePicture(services, QStringLiteral("/nowhere/none.png")).isEmpty());
    EXPECT_TRUE(services.messages.empty());
}

// The folder's permission bits must be exactly the owner's read, write and execute, with none for
// group or others, and every call must return the same path.
TEST_F(PictureImport, ThePictureFolderIsTheUsersAlone) {
    const std::filesystem::path picturesAt = PictureFolder().toStdString();
    ASSERT_TRUE(std::filesystem::is_directory(picturesAt));
    EXPECT_EQ(std::filesystem::status(picturesAt).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(PictureFolder(), PictureFolder()) << "one folder for the whole run";
}

// The one queued answer serves the first call; the second finds none and acts as a cancelled
// dialog. The filters are recorded per dialog, so index 0 belongs to the call that allowed GIF.
TEST_F(PictureImport, PickingOffersGifOnlyWhenAskedAndNormalises) {
    services.openAnswers = {file("one.png", pngBytes(5, 5))};
    EXPECT_EQ(PickPictureFile(services, nullptr, true),
              PictureFolder() + QStringLiteral("one.png"));
    EXPECT_TRUE(PickPictureFile(services, nullptr, false).isEmpty()) << "cancelled";
    ASSERT_EQ(services.openFilters.size(), 2);
    EXPECT_TRUE(services.openFilters[0].contains(QStringLiteral("*.gif")));
    EXPECT_FALSE(services.openFilters[1].contains(QStringLiteral("*.gif")));
}

// Each case imports into slot 9 again, so the flag and the mode must follow the latest picture:
// mode 2 after an animated one, 1 after a still one.
TEST_F(PictureImport, TheImageLayerTellsWhichPicturesAreAnimated) {
    UseImageLayerForAnimation();
    SkinDocument document;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int animated;
        int mode;
    } cases[] = {
        {"moving.gif", animatedGifBytes(8, 8, 2), 1, 2},
        {"still.png", pngBytes(8, 8), 0, 1},
        // Announced frames that are not there: the picture shows as a still one.
        {"announced.png", pngBytes(8, 8, 0xFF336699, 2), 0, 1},
    };
    for (const auto& c : cases) {
        document.importPicture(9, file(c.name, c.bytes).toStdString());
        EXPECT_EQ(document.pictureAnimated[9], c.animated) << c.name;
        EXPECT_EQ(document.animationMode, c.mode) << c.name;
    }
}

// Unlike import, scaling keeps the whole name "shot.jpg.png". The 300 x 200 source is forced to
// exactly 96 x 72 without keeping its proportions.
TEST_F(PictureImport, ScaledPicturesKeepTheirFileName) {
    const QString scaled = ScalePictureToFile(file("shot.jpg.png", pngBytes(300, 200)), 96, 72);
    EXPECT_EQ(scaled, PictureFolder() + QStringLiteral("shot.jpg.png"));
    EXPECT_EQ(decoded(scaled).size(), QSize(96, 72));
    EXPECT_TRUE(ScalePictureToFile(file("bad.png", {0}), 96, 72).isEmpty());
}

// The strip is named after its number and is as wide as the state count times the first state's
// width: 3 × 10 = 30, at height 8. The 20 x 16 state is resampled into x 10 to 19, and the broken
// one leaves x 20 to 29 transparent.
TEST_F(PictureImport, StatesAreJoinedAtTheFirstStatesSize) {
    const QString strip = CombineStatePictures(
        42, {file("n.png", pngBytes(10, 8, kRgbaRed)), file("h.png", pngBytes(20, 16, kRgbaGreen)),
             file("broken.png", {7, 7})});
    EXPECT_EQ(strip, PictureFolder() + QStringLiteral("42.png"));
    const QImage picture = decoded(strip);
    ASSERT_EQ(picture.size(), QSize(30, 8));
    EXPECT_EQ(picture.pixelColor(5, 4), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(15, 4), QColor(0, 255, 0)) << "resampled to the first size";
    EXPECT_EQ(picture.pixelColor(25, 4).alpha(), 0) << "a state that does not decode stays empty";

    // When the first state does not decode, there is no size to join at, and the result is empty.
    EXPECT_TRUE(CombineStatePictures(43, {file("broken.png", {7}), file("n.png", pngBytes(4, 4))})
                    .isEmpty());
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Each drawing returns the picture's natural size. A picture is centred at natural size only when
// it is strictly smaller than the box both ways; a 40 x 30 picture in the 100 x 50 box starts at
// ((100 − 40) / 2, (50 − 30) / 2) = (30, 10).
TEST(Thumbnails, SmallPicturesAreCentredAndOthersStretched) {
    const QColor background(Qt::black);
    const QRect box(0, 0, 100, 50);
    const struct {
        int width, height;
        QRect drawn;
    } cases[] = {
        {40, 30, {30, 10, 40, 30}},  // smaller both ways: natural size, centred
        {120, 30, box},              // wider than the box: stretched over it
        {40, 50, box},               // as high as the box: stretched
    };
    for (const auto& c : cases) {
        QImage canvas(120, 60, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        const QSize size =
            DrawPictureBytes(painter, box, pngBytes(c.width, c.height, kRgbaRed), background);
        painter.end();
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(size, QSize(c.width, c.height));
        EXPECT_EQ(at(canvas, c.drawn.left(), c.drawn.top()), QColor(Qt::red));
        EXPECT_EQ(at(canvas, c.drawn.right(), c.drawn.bottom()), QColor(Qt::red));
        // Around a centred picture, the rest of the box is filled with the background colour.
        if (c.drawn != box) {
            EXPECT_EQ(at(canvas, c.drawn.left() - 1, c.drawn.top()), background);
            EXPECT_EQ(at(canvas, c.drawn.right() + 1, c.drawn.bottom()), background);
        }
        // The canvas is larger than the box, so its corner shows whether drawing spilled outside.
        EXPECT_EQ(at(canvas, 110, 55), QColor(Qt::white)) << "nothing outside the box";
    }

    QImage canvas(100, 50, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // An empty path returns 0 x 0 and still clears the whole box to the background.
    EXPECT_EQ(DrawPictureFile(painter, box, QString(), background), QSize(0, 0));
    painter.end();
    EXPECT_EQ(at(canvas, 50, 25), background) << "no picture: the box is cleared";
}

// With four boxes, the 160-wide strip splits into four 40 x 20 states. Each fits inside its 50 x
// 30 box and is centred at an offset of (5, 5), so box + 5 is the state's first pixel and box + 4
// is gray background.
TEST(Thumbnails, EachStateOfAStripGoesIntoItsBox) {
    TemporaryFolder folder;
    std::vector<std::uint32_t> pixels;
    const std::uint32_t states[4] = {kRgbaRed, kRgbaGreen, kRgbaBlue, kRgbaWhite};
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 160; ++x) {
            pixels.push_back(states[x / 40]);
        }
    }
    const std::vector<std::uint8_t> strip = pngBytes(160, 20, pixels);
    writeFile(folder / "strip.png", strip);
    const std::vector<QRect> boxes = {
        {0, 0, 50, 30}, {55, 0, 50, 30}, {110, 0, 50, 30}, {165, 0, 50, 30}};
    // From the file, and from a picture slot's bytes.
    for (bool fromBytes : {false, true}) {
        SCOPED_TRACE(fromBytes);
        QImage canvas(220, 30, QImage::Format_ARGB32);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        const QSize state =
            fromBytes
                ? DrawStateStrip(painter, boxes, std::span(strip), Qt::gray)
                : DrawStateStrip(painter, boxes,
                                 QString::fromStdString((folder / "strip.png").string()), Qt::gray);
        EXPECT_EQ(state, QSize(40, 20));
        painter.end();
        const QColor expected[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};
        for (int k = 0; k < 4; ++k) {
            const QRect box = boxes[std::size_t(k)];
            EXPECT_EQ(at(canvas, box.left() + 5, box.top() + 5), expected[k]) << k;
            EXPECT_EQ(at(canvas, box.left() + 4, box.top() + 4), QColor(Qt::gray)) << k;
        }
    }
}

// Heights come from the font table entry; entry 6 and entry −1 measure 0, as having no such entry.
TEST(FontMeasures, FollowTheFontTableEntries) {
    SkinDocument document;
    document.fontSettings[0].size = 12;
    const int small = MeasureFontHeight(document, 0);
    document.fontSettings[0].size = 24;
    const int large = MeasureFontHeight(document, 0);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
    EXPECT_EQ(MeasureFontHeight(document, 6), 0) << "no such entry";
    EXPECT_EQ(MeasureFontHeight(document, -1), 0);

    const int one = MeasureTextWidth(document, u"输", false);
    EXPECT_GT(one, 0);
    // The width is summed character by character, so three equal characters measure exactly three
    // times one.
    EXPECT_EQ(MeasureTextWidth(document, u"输输输", false), 3 * one) << "character by character";
    EXPECT_EQ(MeasureTextWidth(document, u"", false), 0);
    document.fontSettings[1].size = 24;
    EXPECT_GT(MeasureTextWidth(document, u"W", true), 0);
}

}  // namespace
}  // namespace tandel::testing
