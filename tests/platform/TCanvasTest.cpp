#include "platform/TCanvas.h"
#include "platform/TPicture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <utility>

namespace {

// The fill is needed because a new QImage has undefined pixels.
QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The match is exact, so a pixel blended to grey by antialiasing does not count as drawn.
bool Black(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::black);
}

TEST(TCanvas, LinesLeaveOutTheirEndPixelInEveryDirection) {
    // All eight directions at a distance of four pixels, and one shorter diagonal.
    const QPoint ends[] = {{9, 5}, {1, 5}, {5, 9}, {5, 1}, {9, 9}, {1, 1}, {9, 1}, {1, 9}, {8, 2}};
    for (const QPoint end : ends) {
        QImage image = Blank(11, 11);
        {
            // The block ends the painter before the pixels are read.
            QPainter painter(&image);
            TCanvas canvas(painter);
            canvas.MoveTo(5, 5);
            canvas.LineTo(end.x(), end.y());
            EXPECT_EQ(canvas.PenPos(), end);
        }
        EXPECT_TRUE(Black(image, 5, 5)) << end.x() << "," << end.y();
        EXPECT_FALSE(Black(image, end.x(), end.y())) << end.x() << "," << end.y();
        int drawn = 0;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 11; ++x) {
                drawn += Black(image, x, y) ? 1 : 0;
            }
        }
        // A line has one pixel for each step along its longer axis, the start included and the end
        // left out: from (5, 5) to (9, 5) it covers columns 5 to 8, which is four pixels. A gap or
        // a doubled step would change the count.
        EXPECT_EQ(drawn, std::max(std::abs(end.x() - 5), std::abs(end.y() - 5)));
    }
}

// Bresenham's line from `from` towards `to` without `to`, step by step, as a set of pixels.
std::set<std::pair<int, int>> ReferenceLine(QPoint from, QPoint to) {
    std::set<std::pair<int, int>> pixels;
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const int stepY = from.y() < to.y() ? 1 : -1;
    // From (0, 0) to (3, 1), dx is 3, dy is -1 and the error starts at 2. The walk takes (0, 0),
    // (1, 0) and (2, 1), then reaches the end without adding it. Equal ends give an empty set.
    int error = dx + dy;
    QPoint at = from;
    while (at != to) {
        pixels.insert({at.x(), at.y()});
        // Both tests below use this one value, taken before either step changes the error, so a
        // single round can move in x and y together and give a diagonal step.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.rx() += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.ry() += stepY;
        }
    }
    return pixels;
}

// The black pixels of an image, as a set.
std::set<std::pair<int, int>> BlackPixels(const QImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Black(image, x, y)) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// The pen colour is not set here, so the black that the tests look for is the canvas's default.
QImage DrawLine(QPoint from, QPoint to) {
    QImage image = Blank(11, 11);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    return image;
}

TEST(TCanvas, LinesShowTheVisiblePixelsOfBresenhamsLine) {
    // One start lies inside the 11 x 11 image and four outside it. The ends run four pixels past
    // each border, so lines enter, leave, cross and miss the image.
    const QPoint starts[] = {{5, 5}, {-3, 2}, {12, -4}, {0, 13}, {-40, 7}};
    for (const QPoint from : starts) {
        for (int y = -4; y <= 14; ++y) {
            for (int x = -4; x <= 14; ++x) {
                const QPoint to(x, y);
                std::set<std::pair<int, int>> expected;
                for (const auto& pixel : ReferenceLine(from, to)) {
                    // The reference walks the whole line and is cut to the image only afterwards.
                    // A line coming in from outside must therefore keep the steps it would have
                    // had from its real start, not begin afresh at the border.
                    if (pixel.first >= 0 && pixel.first < 11 && pixel.second >= 0 &&
                        pixel.second < 11) {
                        expected.insert(pixel);
                    }
                }
                ASSERT_EQ(BlackPixels(DrawLine(from, to)), expected)
                    << from.x() << "," << from.y() << " to " << x << "," << y;
            }
        }
    }
}

// Lines whose ends lie far outside, up to the ends of the 32-bit range: each shows what its short
// copy of the same slope through the same pixels shows, and costs no more.
TEST(TCanvas, LinesReachingFarOutsideShowWhatTheirShortCopiesShow) {
    // The distance from Min to Max is 2^32 - 1, which a 32-bit int cannot hold. In the second row
    // both ends satisfy x + y = 10, as Max + (10 - Max) does, and so do 30 and -20 in its short
    // copy. Each copy also runs in the same direction as its line, because Bresenham may settle
    // ties differently on the way back.
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    const struct {
        QPoint from, to, shortFrom, shortTo;
    } rows[] = {
        {{Min, Min}, {Max, Max}, {-20, -20}, {20, 20}},
        {{Max, 10 - Max}, {10 - Max, Max}, {30, -20}, {-20, 30}},
        {{-(1 << 30), -(1 << 29)}, {1 << 30, 1 << 29}, {-16, -8}, {16, 8}},
        {{1 << 29, 1 << 30}, {-(1 << 29), -(1 << 30)}, {8, 16}, {-8, -16}},
        {{5, Min}, {5, Max}, {5, -3}, {5, 14}},
        {{5, 5}, {Max, 5}, {5, 5}, {14, 5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from.x() << "," << row.from.y() << " to "
                                        << row.to.x() << "," << row.to.y());
        const std::set<std::pair<int, int>> shown = BlackPixels(DrawLine(row.from, row.to));
        // Without this, two blank images would pass as equal.
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, BlackPixels(DrawLine(row.shortFrom, row.shortTo)));
    }
}

TEST(TCanvas, EllipsesAreTheSameDotWhereverTheyAreDrawn) {
    QImage image = Blank(40, 20);
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.SetPenColor(Qt::black);
        canvas.SetBrushColor(Qt::black);
        // Both boxes are 7 x 7, the second moved by 19 columns and 2 rows. The 9 x 9 windows
        // compared below start one pixel outside each box, at (1, 2) and (20, 4), so a stray pixel
        // around either dot is noticed too.
        canvas.Ellipse(2, 3, 9, 10);
        canvas.Ellipse(21, 5, 28, 12);
    }
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(Black(image, 1 + x, 2 + y), Black(image, 20 + x, 4 + y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(Black(image, 5, 6));   // the centre of the 7 x 7 box
    EXPECT_TRUE(Black(image, 2, 6));   // its left edge
    EXPECT_FALSE(Black(image, 9, 6));  // the right edge is outside the box
    EXPECT_FALSE(Black(image, 2, 3));  // a corner is outside the ellipse
    EXPECT_FALSE(Black(image, 5, 10)); // the bottom edge is outside the box
}

QImage Gradient(int width, int height) {
    QImage source(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Neighbouring pixels differ clearly, so a shift by one shows: column 5 has red 300 %
            // 256 = 44, column 4 has 240. Red repeats every 64 columns, and blue, one higher every
            // 256 columns, tells distant parts of a wide picture apart.
            source.setPixelColor(x, y, QColor(60 * x % 256, 60 * y % 256, x / 256));
        }
    }
    return source;
}

// The image as a picture, loaded from a PNG file of it.
void LoadInto(TPicture& picture, const QImage& image) {
    // The folder is deleted on return, so the picture has to hold its pixels by itself from then
    // on.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    // ASSERT_TRUE can only be used in a function returning void, which is why the picture is
    // passed in. On failure it leaves this helper, not the calling test.
    ASSERT_TRUE(image.save(path));
    picture.LoadFromFile(path);
}

// Wide enough that the picture is drawn in several bands of rows.
TEST(TCanvas, DrawPaintsThePictureOnlyInsideThePaintedArea) {
    const QImage source = Gradient(1200, 90);
    TPicture picture;
    LoadInto(picture, source);
    QImage image = Blank(1210, 100);
    // Covers columns 2 to 1101 and rows 3 to 82, while the picture covers 1 to 1200 and 2 to 91,
    // so the picture sticks out on all four sides.
    const QRect area(2, 3, 1100, 80);
    {
        QPainter painter(&image);
        TCanvas canvas(painter, area);
        canvas.Draw(1, 2, picture);
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool onPicture = x >= 1 && x < 1201 && y >= 2 && y < 92;
            const QColor expected = onPicture && area.contains(x, y)
                                        ? source.pixelColor(x - 1, y - 2)
                                        : QColor(Qt::white);
            ASSERT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

TEST(TCanvas, StretchDrawShowsTheVisiblePartOfTheEnlargedPicture) {
    const QImage source = Gradient(4, 4);
    TPicture picture;
    LoadInto(picture, source);
    QImage image = Blank(6, 6);
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.StretchDraw({-3, -1, 5, 7}, picture); // twice enlarged, shifted up and left
    }
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Adding 3 and 1 undoes the shift, and halving undoes the enlargement: column 0 shows
            // source column 3 / 2 = 1 and column 4 shows 7 / 2 = 3, the last one. Column 5 is the
            // excluded right edge and stays white.
            const QColor expected =
                x < 5 && y < 7 ? source.pixelColor((x + 3) / 2, (y + 1) / 2) : QColor(Qt::white);
            EXPECT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

// The picture drawn through the transform into a white image, painting only `area` (all of it
// when empty).
QImage DrawnZoomed(const TPicture& picture, zelmora::Zoom zoom, QSize size, QRect area = {}) {
    QImage image = Blank(size.width(), size.height());
    QPainter painter(&image);
    TCanvas canvas(painter, area.isEmpty() ? image.rect() : area);
    canvas.DrawZoomed(picture, zelmora::ViewTransform(zoom, {}));
    return image;
}

// Enlarged, every view pixel has the colour of the picture pixel the transform says it shows,
// so that a click means what is drawn under it; past the picture the view stays white.
TEST(TCanvas, AnEnlargedPictureShowsEachPixelAsTheTransformMapsIt) {
    const QImage source = Gradient(7, 5);
    TPicture picture;
    LoadInto(picture, source);
    for (const zelmora::Zoom zoom : {zelmora::Zoom(3, 2), zelmora::Zoom(4, 1)}) {
        SCOPED_TRACE(zoom.Percent());
        const zelmora::ViewTransform view(zoom, {});
        const QImage image = DrawnZoomed(picture, zoom, QSize(40, 30));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const zelmora::ViewPixel shown = view.ToPicture({x, y});
                const QColor expected = shown.column < 7 && shown.row < 5
                                            ? source.pixelColor(shown.column, shown.row)
                                            : QColor(Qt::white);
                ASSERT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
            }
        }
    }
}

// A repaint of part of the view (a mark's box) shows what the whole paint shows there, at every
// zoom: no seam where two paints meet.
TEST(TCanvas, APartOfTheZoomedViewPaintsAsTheWholeDoes) {
    const QImage source = Gradient(700, 500);
    TPicture picture;
    LoadInto(picture, source);
    const QSize size(400, 300);
    for (const zelmora::Zoom zoom :
         {zelmora::Zoom(1, 8), zelmora::Zoom(239, 1500), zelmora::Zoom(1, 3), zelmora::Zoom(2, 3),
          zelmora::Zoom(3, 1)}) {
        SCOPED_TRACE(zoom.Percent());
        const QImage whole = DrawnZoomed(picture, zoom, size);
        for (const QRect part :
             {QRect(13, 17, 11, 11), QRect(0, 0, 64, 5), QRect(101, 77, 90, 60)}) {
            const QImage painted = DrawnZoomed(picture, zoom, size, part);
            ASSERT_EQ(painted.copy(part), whole.copy(part)) << part.x() << "," << part.y();
        }
    }
}

// Reduced, a checkerboard of single black and white pixels shows grey, each view pixel the mean
// of the picture's area it covers (at 2/3, 4 of 9 quarters white or 5 of 9): not the black or
// white of the pixels it happens to fall on, nor the uneven greys of sampling between them.
TEST(TCanvas, AReducedPictureIsSmoothed) {
    QImage source(240, 160, QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            source.setPixelColor(x, y, (x + y) % 2 == 0 ? Qt::black : Qt::white);
        }
    }
    TPicture picture;
    LoadInto(picture, source);
    for (const zelmora::Zoom zoom :
         {zelmora::Zoom(1, 2), zelmora::Zoom(1, 3), zelmora::Zoom(2, 3), zelmora::Zoom(1, 16)}) {
        SCOPED_TRACE(zoom.Percent());
        const QImage image = DrawnZoomed(picture, zoom, QSize(200, 150));
        const zelmora::ViewPoint size = zelmora::ViewTransform(zoom, {}).ViewSize(240, 160);
        for (int y = 1; y + 1 < size.y; ++y) {
            for (int x = 1; x + 1 < size.x; ++x) {
                ASSERT_NEAR(qGray(image.pixel(x, y)), 128, 16) << x << "," << y;
            }
        }
        EXPECT_EQ(image.pixelColor(int(size.x), int(size.y)), QColor(Qt::white));
    }
}

} // namespace

namespace {

// Dots only where column + row is even, inside the rectangle, whatever the painter's origin:
// a paint box drawn at an offset in its window dots the same pixels of its own.
TEST(TCanvas, DottedRectanglesColourEveryOtherPixelByTheCanvasCoordinates) {
    // The last three origins have an odd coordinate sum, so dots placed by device pixels instead
    // of canvas coordinates would come out exactly reversed.
    for (const QPoint origin : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 5), QPoint(7, 2)}) {
        QImage image = Blank(20, 12);
        {
            QPainter painter(&image);
            painter.translate(origin);
            TCanvas canvas(painter);
            canvas.SetBrushColor(Qt::black);
            canvas.FillRectDotted({2, 1, 9, 6});
            // Left equals Right, so this rectangle is empty and must add no dots.
            canvas.FillRectDotted({4, 4, 4, 9});
        }
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                const int cx = x - origin.x();
                const int cy = y - origin.y();
                const bool inside = cx >= 2 && cx < 9 && cy >= 1 && cy < 6;
                ASSERT_EQ(Black(image, x, y), inside && (cx + cy) % 2 == 0)
                    << "origin " << origin.x() << "," << origin.y() << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(TCanvas, TheClipRectIsThePaintedPartWithinTheClipAndTheDevice) {
    const struct {
        const char* name;
        // A default QRect is invalid and stands for "not set" here, for the clip as well.
        QRect paintArea;
        QRect clip;
        TRect expected;
    } rows[] = {
        {"the whole device", QRect(), QRect(), {0, 0, 40, 30}},
        {"a painted part", QRect(5, 6, 10, 4), QRect(), {5, 6, 15, 10}},
        {"a painted part reaching past the device",
         QRect(30, 20, 50, 50),
         QRect(),
         {30, 20, 40, 30}},
        {"a clip", QRect(), QRect(1, 2, 3, 4), {1, 2, 4, 6}},
        {"a clip across the painted part", QRect(5, 6, 10, 4), QRect(0, 0, 8, 8), {5, 6, 8, 8}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = Blank(40, 30);
        QPainter painter(&image);
        TCanvas canvas =
            row.paintArea.isValid() ? TCanvas(painter, row.paintArea) : TCanvas(painter);
        if (row.clip.isValid()) {
            // QRect::right() is left + width - 1, one less than the exclusive edge TRect takes,
            // hence the sums: a clip at (1, 2) of size 3 x 4 becomes {1, 2, 4, 6}.
            canvas.SetClipRect({row.clip.left(), row.clip.top(), row.clip.left() + row.clip.width(),
                                row.clip.top() + row.clip.height()});
        }
        const TRect clip = canvas.ClipRect();
        EXPECT_EQ(clip.Left, row.expected.Left);
        EXPECT_EQ(clip.Top, row.expected.Top);
        EXPECT_EQ(clip.Right, row.expected.Right);
        EXPECT_EQ(clip.Bottom, row.expected.Bottom);
    }
}

} // namespace
