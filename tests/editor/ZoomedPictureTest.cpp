// The edit area's magnified picture, enlarged once and kept: each drawing is what drawing the
// picture scaled would give, also after the picture, the magnification or the shown part change.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ZoomedPicture.h"

namespace tandel {
namespace {

// A picture whose every pixel differs from its neighbours, so that a pixel drawn one place off
// shows.
QImage patternPicture(int width, int height, int seed) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(
                x, y, qRgb((x * 37 + seed) & 255, (y * 53 + seed) & 255, (x * y + seed * 7) & 255));
        }
    }
    return picture;
}

// The view: the picture drawn at rect through a clip, scaled by Qt or through the kept part.
QImage view(const QImage& picture, const QRect& rect, double factor, const QRect& clip,
            ZoomedPicture* zoomed) {
    QImage drawn(300, 200, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.setClipRect(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (zoomed != nullptr) {
        zoomed->Draw(painter, picture, rect, factor);
    } else {
        painter.drawImage(rect, picture);
    }
    return drawn;
}

TEST(ZoomedPicture, DrawsWhatTheScaledPictureShowsAfterEveryChange) {
    const QImage first = patternPicture(40, 30, 1);
    const QImage second = patternPicture(40, 30, 2);
    struct Step {
        const char* what;
        const QImage* picture;
        double factor;  // 96-DPI magnifications and 120-DPI ones (1.25 times)
        QPoint at;      // the picture's top left corner
        QRect clip;
    } steps[] = {
        {"800 %", &first, 8, {-100, -60}, {0, 0, 300, 200}},
        {"the same again", &first, 8, {-100, -60}, {0, 0, 300, 200}},
        {"scrolled", &first, 8, {-131, -77}, {0, 0, 300, 200}},
        {"a new picture", &second, 8, {-131, -77}, {0, 0, 300, 200}},
        {"a part of the view", &second, 8, {-131, -77}, {17, 23, 150, 90}},
        {"600 % at 120 DPI", &second, 7.5, {-20, -10}, {0, 0, 300, 200}},
        {"800 % at 120 DPI", &first, 10, {-45, -33}, {5, 5, 290, 190}},
        {"200 %", &first, 2, {12, 9}, {0, 0, 300, 200}},
    };
    QImage blank(300, 200, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    ZoomedPicture zoomed;
    for (const Step& step : steps) {
        const QImage& picture = *step.picture;
        const QRect rect(step.at, QSize(int(picture.width() * step.factor),
                                        int(picture.height() * step.factor)));
        const QImage expected = view(picture, rect, step.factor, step.clip, nullptr);
        const QImage drawn = view(picture, rect, step.factor, step.clip, &zoomed);
        EXPECT_EQ(drawn, expected) << step.what;
        EXPECT_NE(drawn, blank) << step.what << ": nothing drawn";
    }
}

}  // namespace
}  // namespace tandel
