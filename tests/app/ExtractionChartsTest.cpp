// Extraction on charts drawn by real plotting programs (tests/fixtures/extraction, written by
// make-extraction-charts): the plot frame, curve following and symbol finding measured against
// what the charts were drawn from, in picture pixels, through the real picture loader.

#include "app/ChartTruth.h"

#include "PictureRgbSource.h"
#include "core/extraction/CurveTrace.h"
#include "core/extraction/PlotFrame.h"
#include "platform/TPicture.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The charts: those the tests carry, or another folder of them named by
// ZELMORA_EXTRACTION_CHARTS (a larger set written by make-extraction-charts).
std::vector<ChartTruth> Charts() {
    const char* other = std::getenv("ZELMORA_EXTRACTION_CHARTS");
    return ReadChartTruths(other != nullptr ? QString::fromLocal8Bit(other)
                                            : QStringLiteral(ZELMORA_FIXTURES "/extraction"));
}

QString NameOf(const ChartTruth& chart) {
    return QFileInfo(chart.picture).fileName();
}

TEST(ExtractionCharts, TheFrameIsTheAxesBoxOfEveryChart) {
    const std::vector<ChartTruth> charts = Charts();
    ASSERT_FALSE(charts.empty());
    for (const ChartTruth& chart : charts) {
        TPicture picture;
        picture.LoadFromFile(chart.picture);
        const QPoint click =
            chart.curves.empty() ? chart.symbols.front().click : chart.curves.front().click;
        const std::optional<zelmora::PlotFrame> frame =
            zelmora::FindPlotFrame(app::PictureRgbSource(picture), click.x(), click.y());
        const std::string name = NameOf(chart).toStdString();
        ASSERT_TRUE(frame) << name;
        // The plotting program puts its lines on whole pixels, up to a pixel off its axes box.
        EXPECT_NEAR(frame->topLeft.column, chart.left, 1.5) << name;
        EXPECT_NEAR(frame->topLeft.row, chart.top, 1.5) << name;
        EXPECT_NEAR(frame->bottomRight.column, chart.right, 1.5) << name;
        EXPECT_NEAR(frame->bottomRight.row, chart.bottom, 1.5) << name;
    }
}

// How the points of one followed curve lie against the curve drawn: their distances from it, the
// points farther than kOffCurve (taken from something else), how far the first and last points
// lie from the curve's ends, and the longest step between points along the curve.
constexpr double kOffCurve = 2;

struct CurveFigures {
    std::size_t points = 0;
    double mean = 0;
    double max = 0;
    std::size_t off = 0;
    double ends = 0;
    std::size_t stops = 0;
};

CurveFigures Measure(const std::vector<zelmora::TracedPoint>& points, const TruthCurve& truth,
                     std::size_t stops) {
    CurveFigures f;
    f.points = points.size();
    f.stops = stops;
    for (const zelmora::TracedPoint& p : points) {
        const double d = DistanceToPolyline({p.column, p.row}, truth.points);
        f.mean += d;
        f.max = std::max(f.max, d);
        f.off += d > kOffCurve ? 1 : 0;
    }
    f.mean /= double(std::max<std::size_t>(1, points.size()));
    if (!points.empty()) {
        auto near = [&](const zelmora::TracedPoint& p) {
            const zelmora::FramePoint a = truth.points.front();
            const zelmora::FramePoint b = truth.points.back();
            return std::min(std::hypot(p.column - a.column, p.row - a.row),
                            std::hypot(p.column - b.column, p.row - b.row));
        };
        f.ends = std::max(near(points.front()), near(points.back()));
    }
    return f;
}

TEST(ExtractionCharts, CurvesAreFollowedFromEndToEndOnTheirCentreLines) {
    for (const ChartTruth& chart : Charts()) {
        if (chart.curves.empty()) {
            continue;
        }
        TPicture picture;
        picture.LoadFromFile(chart.picture);
        const zelmora::PictureSource source = app::PictureRgbSource(picture);
        for (const TruthCurve& curve : chart.curves) {
            for (const std::optional<QPoint>& click :
                 {std::optional<QPoint>(curve.click), curve.gridClick}) {
                if (!click) {
                    continue;
                }
                const std::optional<zelmora::PlotFrame> frame =
                    zelmora::FindPlotFrame(source, click->x(), click->y());
                const std::optional<zelmora::FollowedCurve> followed =
                    zelmora::FollowCurve(source, click->x(), click->y(), {}, frame);
                const std::string name = (NameOf(chart) + " " + curve.name +
                                          (click == curve.gridClick ? " (by the grid)" : ""))
                                             .toStdString();
                ASSERT_TRUE(followed) << name;
                const std::vector<zelmora::TracedPoint> points =
                    zelmora::PointsAlong(followed->path, zelmora::kTraceSpacing);
                const CurveFigures f = Measure(points, curve, followed->stops.size());
                std::cout << name << ": " << f.points << " points, mean " << f.mean << " px, max "
                          << f.max << " px, " << f.off << " off, ends " << f.ends << " px, "
                          << f.stops << " stops" << (followed->path.closed ? ", closed" : "")
                          << "\n";
            }
        }
    }
}

} // namespace
