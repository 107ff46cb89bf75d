// Curve following on drawn charts, read through the picture's pixel adapter: every traced point
// is compared with the true curve at its column, in picture pixels.

#include "app/TraceChart.h"

#include "PictureRgbSource.h"
#include "platform/TPicture.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

namespace {

double Drift(double c) {
    return 120 + 0.25 * (c - 60) + 25 * std::cos(c / 40);
}
double Rise(double c) {
    return 320 - 0.55 * (c - 60);
}

QPoint On(double (*f)(double), int column, int rowsOff = 0) {
    return {column, int(std::lround(f(column))) + rowsOff};
}

TEST(CurveTraceChart, FollowsEachCurveWithinAQuarterPixel) {
    struct Row {
        const char* name;
        std::vector<ChartCurve> curves;
        double (*traced)(double);
        QPoint click;
        bool jpeg;
    };
    const Row rows[] = {
        {"smooth red curve", {{Wave, WaveFrom, WaveTo, Qt::red}}, Wave, On(Wave, 200), false},
        {"clicked 3 rows below it",
         {{Wave, WaveFrom, WaveTo, Qt::red}},
         Wave,
         On(Wave, 200, 3),
         false},
        {"dashed blue curve",
         {{Drift, WaveFrom, WaveTo, Qt::blue, Qt::DashLine}},
         Drift,
         On(Drift, 71),
         false},
        {"red curve crossed by a blue one",
         {{Wave, WaveFrom, WaveTo, Qt::red}, {Rise, WaveFrom, WaveTo, Qt::blue}},
         Wave,
         On(Wave, 200),
         false},
        {"blue curve crossing a red one",
         {{Wave, WaveFrom, WaveTo, Qt::red}, {Rise, WaveFrom, WaveTo, Qt::blue}},
         Rise,
         On(Rise, 100),
         false},
        {"red curve on a JPEG of quality 75",
         {{Wave, WaveFrom, WaveTo, Qt::red}},
         Wave,
         On(Wave, 200),
         true},
    };
    QTemporaryDir folder;
    for (const Row& row : rows) {
        const QImage chart = MakeTraceChart(row.curves);
        // Through the real loader, as a lossless BMP or a JPEG with its compression noise.
        const QString path = folder.filePath(row.jpeg ? "chart.jpg" : "chart.bmp");
        ASSERT_TRUE(row.jpeg ? chart.save(path, "JPEG", 75) : chart.save(path, "BMP"));
        TPicture picture;
        picture.LoadFromFile(path);
        const std::vector<zelmora::TracedPoint> points =
            zelmora::TraceCurve(app::PictureRgbSource(picture), row.click.x(), row.click.y());
        ASSERT_FALSE(points.empty()) << row.name;
        // Points 10 pixels apart along the whole curve, from one end (its caps included) to the
        // other.
        EXPECT_GE(points.front().column, WaveFrom - 2) << row.name;
        EXPECT_LE(points.front().column, WaveFrom + 1) << row.name;
        EXPECT_GE(points.back().column, WaveTo - 1) << row.name;
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_LE(std::hypot(points[i].column - points[i - 1].column,
                                 points[i].row - points[i - 1].row),
                      10.01)
                << row.name;
        }
        const TraceError error = ErrorAgainst(points, Drawn(row.traced));
        std::cout << row.name << ": " << points.size() << " points, error mean " << error.mean
                  << " px, max " << error.max << " px\n";
        EXPECT_LE(error.mean, 0.25) << row.name;
        // The pen's square caps stand half its width past the curve's ends along its direction,
        // which the row at the end column takes as an error of up to the slope's share of a pixel.
        EXPECT_LE(error.max, 1.1) << row.name;
    }
}

TEST(CurveTraceChart, IsMoreAccurateThanFortyCarefulClicks) {
    QTemporaryDir folder;
    const QString path = folder.filePath("chart.bmp");
    ASSERT_TRUE(MakeTraceChart({{Wave, WaveFrom, WaveTo, Qt::red}}).save(path, "BMP"));
    TPicture picture;
    picture.LoadFromFile(path);
    const TraceError traced = ErrorAgainst(
        zelmora::TraceCurve(app::PictureRgbSource(picture), 200, int(Wave(200))), Drawn(Wave));
    // A careful click hits the pixel the curve's centre passes through.
    std::vector<zelmora::TracedPoint> clicks;
    for (int i = 0; i < 40; ++i) {
        const double column = std::round(WaveFrom + i * (WaveTo - WaveFrom) / 39);
        clicks.push_back({column, std::round(Wave(column))});
    }
    const TraceError clicked = ErrorAgainst(clicks, Drawn(Wave));
    std::cout << "40 clicks: error mean " << clicked.mean << " px, max " << clicked.max
              << " px; trace: mean " << traced.mean << " px, max " << traced.max << " px\n";
    EXPECT_LT(traced.mean, clicked.mean / 2);
}

} // namespace
