// Extraction on charts drawn by real plotting programs (tests/fixtures/extraction, written by
// make-extraction-charts): the plot frame, curve following and symbol finding measured against
// what the charts were drawn from, in picture pixels, through the real picture loader.

#include "app/ChartTruth.h"

#include "PictureRgbSource.h"
#include "core/extraction/CurveTrace.h"
#include "core/extraction/PlotFrame.h"
#include "core/extraction/SymbolFinder.h"
#include "platform/TPicture.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <tuple>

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

// The curves followed on their centre lines from end to end: every point within kOffCurve of the
// curve drawn, the mean distance a fraction of a pixel and the largest within a pixel (two on a
// JPEG scan). The figures of every curve are shown; the ones listed here hold the goal (the
// others, the misses, are what the report names: the JPEG scan of the curve with markers).
struct CurveGoal {
    const char* name; // the chart's file and the curve's name
    double mean;
    double max;
};
const CurveGoal kCurveGoals[] = {
    {"black.png black", 0.15, 1},
    {"black-q50.jpg black", 0.15, 1},
    {"legend.png under", 0.15, 1},
    {"legend.png other", 0.15, 1},
    {"lines.png sin", 0.15, 1},
    {"lines.png markers", 0.15, 1},
    {"lines.png markers (by the grid)", 0.15, 1},
    {"lines.png falling", 0.15, 1},
    {"lines-q50.jpg sin", 0.5, 2},
    {"lines-q50.jpg falling", 0.5, 2},
    {"loglog.png square", 0.15, 1},
    {"loglog.png root", 0.15, 1},
    {"loop.png loop", 0.15, 1},
    {"styles.png dashed", 0.15, 1},
    {"styles.png dotted", 0.15, 1},
    {"styles.png dashdot", 0.15, 1},
    {"styles.png thin", 0.15, 1},
    {"styles-q50.jpg dashed", 0.5, 2},
    {"styles-q50.jpg dotted", 0.5, 2},
    {"styles-q50.jpg dashdot", 0.5, 2},
    {"styles-q50.jpg thin", 0.5, 2},
    {"squares.png squares", 0.15, 1},
    {"squares.png line", 0.15, 1},
    {"squares-q50.jpg squares", 0.5, 2},
    {"tanh.png tanh", 0.15, 1},
    {"thick.png dotted", 0.15, 1},
    {"thick.png line", 0.15, 1},
    {"thick-q50.jpg dotted", 0.5, 2},
    {"thick-q50.jpg line", 0.5, 2},
    {"gnuplot-lines.png gnuplot", 0.25, 1},
};

TEST(ExtractionCharts, CurvesAreFollowedFromEndToEndOnTheirCentreLines) {
    std::size_t checked = 0;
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
                EXPECT_TRUE(followed) << name;
                if (!followed) {
                    std::cout << name << ": not followed\n";
                    continue;
                }
                const std::vector<zelmora::TracedPoint> points =
                    zelmora::PointsAlong(followed->path, zelmora::kTraceSpacing);
                const CurveFigures f = Measure(points, curve, followed->stops.size());
                std::cout << name << ": " << f.points << " points, mean " << f.mean << " px, max "
                          << f.max << " px, " << f.off << " off, ends " << f.ends << " px, "
                          << f.stops << " stops" << (followed->path.closed ? ", closed" : "")
                          << "\n";
                for (const CurveGoal& goal : kCurveGoals) {
                    if (name == goal.name) {
                        ++checked;
                        EXPECT_EQ(f.off, 0u) << name;
                        EXPECT_LE(f.mean, goal.mean) << name;
                        EXPECT_LE(f.max, goal.max) << name;
                    }
                }
            }
        }
    }
    // Another folder of charts (ZELMORA_EXTRACTION_CHARTS) may hold other ones.
    if (std::getenv("ZELMORA_EXTRACTION_CHARTS") == nullptr) {
        EXPECT_EQ(checked, std::size(kCurveGoals));
    }
}

// How the symbols found for one kind lie against those drawn: the isolated ones found (touching
// no other symbol), the touching pairs of which both were found, the points where no symbol of
// the kind is, and the centres' distances from the drawn ones.
struct SymbolFigures {
    std::size_t isolated = 0;
    std::size_t isolatedFound = 0;
    std::size_t pairs = 0;
    std::size_t pairsFound = 0;
    std::size_t wrong = 0;
    double sum = 0;
    double max = 0;
    std::size_t measured = 0;

    void Add(const SymbolFigures& f) {
        isolated += f.isolated;
        isolatedFound += f.isolatedFound;
        pairs += f.pairs;
        pairsFound += f.pairsFound;
        wrong += f.wrong;
        sum += f.sum;
        max = std::max(max, f.max);
        measured += f.measured;
    }
};

// A found point more than this far from every symbol of its kind is none of them.
constexpr double kOffSymbol = 2;

SymbolFigures MeasureSymbols(const std::vector<zelmora::TracedPoint>& found,
                             const ChartTruth& chart, std::size_t kind) {
    const TruthSymbols& truth = chart.symbols[kind];
    const std::size_t n = truth.centres.size();
    auto paired = [&](std::size_t i) { return i < truth.pairs || i >= n - truth.pairs; };
    // Whether a symbol touches another one of any kind, its pair partner left aside.
    auto touched = [&](std::size_t i) {
        const zelmora::FramePoint a = truth.centres[i];
        for (std::size_t k = 0; k < chart.symbols.size(); ++k) {
            for (std::size_t j = 0; j < chart.symbols[k].centres.size(); ++j) {
                const zelmora::FramePoint b = chart.symbols[k].centres[j];
                const double reach = (truth.size + chart.symbols[k].size) / 2 + 2;
                const bool partner = k == kind && paired(i) &&
                                     (j + n - truth.pairs == i || i + n - truth.pairs == j);
                if ((k != kind || j != i) && !partner && std::abs(a.column - b.column) < reach &&
                    std::abs(a.row - b.row) < reach) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<bool> matched(n, false);
    SymbolFigures f;
    for (const zelmora::TracedPoint& p : found) {
        std::optional<std::size_t> nearest;
        double distance = kOffSymbol;
        for (std::size_t i = 0; i < n; ++i) {
            const double d =
                std::hypot(p.column - truth.centres[i].column, p.row - truth.centres[i].row);
            if (!matched[i] && d < distance) {
                nearest = i;
                distance = d;
            }
        }
        if (!nearest) {
            ++f.wrong;
            continue;
        }
        matched[*nearest] = true;
        if (paired(*nearest) || !touched(*nearest)) {
            f.sum += distance;
            f.max = std::max(f.max, distance);
            ++f.measured;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!paired(i) && !touched(i)) {
            ++f.isolated;
            f.isolatedFound += matched[i] ? 1U : 0U;
        }
    }
    for (std::size_t i = 0; i < truth.pairs; ++i) {
        const std::size_t partner = n - truth.pairs + i;
        if (!touched(i) && !touched(partner)) {
            ++f.pairs;
            f.pairsFound += matched[i] && matched[partner] ? 1U : 0U;
        }
    }
    return f;
}

// Every symbol of each kind, from a click on one: the isolated ones and the touching pairs found,
// nothing where no symbol is, the centres between pixels, over all the charts and their JPEG
// variants. The programs put their markers on whole pixels; the charts drawn here have their
// marker shapes at their exact places, but gnuplot's stay on whole pixels, up to half a pixel
// each way from where the data puts them, and are measured on their own.
TEST(ExtractionCharts, EverySymbolOfTheKindClickedIsFoundAtItsCentre) {
    SymbolFigures exact;
    SymbolFigures whole;
    for (const ChartTruth& chart : Charts()) {
        if (chart.symbols.empty()) {
            continue;
        }
        const std::string name = NameOf(chart).toStdString();
        TPicture picture;
        picture.LoadFromFile(chart.picture);
        const zelmora::PictureSource source = app::PictureRgbSource(picture);
        for (std::size_t kind = 0; kind < chart.symbols.size(); ++kind) {
            const QPoint click = chart.symbols[kind].click;
            const std::optional<zelmora::PlotFrame> frame =
                zelmora::FindPlotFrame(source, click.x(), click.y());
            const std::optional<std::vector<zelmora::TracedPoint>> found =
                zelmora::FindSymbols(source, click.x(), click.y(), frame);
            ASSERT_TRUE(found) << name << " " << chart.symbols[kind].marker.toStdString();
            EXPECT_TRUE(
                std::is_sorted(found->begin(), found->end(),
                               [](const zelmora::TracedPoint& a, const zelmora::TracedPoint& b) {
                                   return a.column < b.column;
                               }))
                << name;
            const SymbolFigures f = MeasureSymbols(*found, chart, kind);
            std::cout << name << " " << chart.symbols[kind].marker.toStdString() << " "
                      << chart.symbols[kind].size << " px: isolated " << f.isolatedFound << "/"
                      << f.isolated << ", pairs " << f.pairsFound << "/" << f.pairs << ", "
                      << f.wrong << " wrong, mean "
                      << f.sum / double(std::max<std::size_t>(1, f.measured)) << " px, max "
                      << f.max << " px\n";
            (name.rfind("gnuplot", 0) == 0 ? whole : exact).Add(f);
        }
    }
    for (const auto& [figures, mean, max] :
         {std::tuple{exact, 0.2, 0.6}, std::tuple{whole, 0.5, 1.0}}) {
        ASSERT_GT(figures.measured, 0u);
        EXPECT_GE(double(figures.isolatedFound), 0.99 * double(figures.isolated));
        EXPECT_GE(double(figures.pairsFound), 0.9 * double(figures.pairs));
        EXPECT_EQ(figures.wrong, 0u);
        EXPECT_LE(figures.sum / double(figures.measured), mean);
        EXPECT_LE(figures.max, max);
    }
}

} // namespace
