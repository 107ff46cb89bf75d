/*
 * Reads what is known about rendered charts from JSON files beside their pictures, and measures
 * how far a point lies from a known curve. ReadChartTruths walks the folder and turns each JSON
 * object into a ChartTruth with the two small converters above it.
 */
#include "app/ChartTruth.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::vector<zelmora::FramePoint> PointsOf(const QJsonArray& array) {
    std::vector<zelmora::FramePoint> points;
    for (const QJsonValue& value : array) {
        const QJsonArray pair = value.toArray();
        points.push_back({pair[0].toDouble(), pair[1].toDouble()});
    }
    return points;
}

// toInt gives 0 for a number with a fraction, so clicks have to be whole pixels in the JSON.
QPoint PixelOf(const QJsonValue& value) {
    const QJsonArray pair = value.toArray();
    return {pair[0].toInt(), pair[1].toInt()};
}

} // namespace

std::vector<ChartTruth> ReadChartTruths(const QString& folder) {
    std::vector<ChartTruth> charts;
    const QDir dir(folder);
    // Sorting by name keeps the order of the charts the same from run to run.
    for (const QString& name : dir.entryList({"*.png", "*.jpg"}, QDir::Files, QDir::Name)) {
        QString base = name.left(name.lastIndexOf('.'));
        // Turns "a-q85" into "a". The pattern is tied to the end, so a "-q8" in the middle of a
        // name stays.
        base.remove(QRegularExpression(QStringLiteral("-q[0-9]+$")));
        const QString json = dir.filePath(base + ".json");
        const QJsonObject truth = QJsonDocument::fromJson(ReadAll(json)).object();
        ChartTruth chart;
        chart.picture = dir.filePath(name);
        const QJsonObject frame = truth["frame"].toObject();
        chart.left = frame["left"].toDouble();
        chart.right = frame["right"].toDouble();
        chart.top = frame["top"].toDouble();
        chart.bottom = frame["bottom"].toDouble();
        for (const QJsonValue& value : truth["curves"].toArray()) {
            const QJsonObject c = value.toObject();
            TruthCurve curve{c["name"].toString(), PointsOf(c["points"].toArray()),
                             PixelOf(c["click"]), std::nullopt};
            // Without this test a missing key would read as the pixel 0, 0 instead of no click.
            if (c.contains("grid_click")) {
                curve.gridClick = PixelOf(c["grid_click"]);
            }
            chart.curves.push_back(curve);
        }
        for (const QJsonValue& value : truth["symbols"].toArray()) {
            const QJsonObject s = value.toObject();
            chart.symbols.push_back({s["marker"].toString(), s["size"].toDouble(),
                                     s["filled"].toBool(), PointsOf(s["centres"].toArray()),
                                     std::size_t(s["pairs"].toInt()), PixelOf(s["click"])});
        }
        charts.push_back(chart);
    }
    return charts;
}

// Takes the smallest distance over the segments. A line with fewer than two points has none, and
// the result is infinity.
double DistanceToPolyline(zelmora::FramePoint p, const std::vector<zelmora::FramePoint>& line) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const zelmora::FramePoint a = line[i - 1];
        const zelmora::FramePoint b = line[i];
        const double dc = b.column - a.column;
        const double dr = b.row - a.row;
        const double length2 = dc * dc + dr * dr;
        // The projection of p on the segment, held between its ends. From 0, 0 to 10, 0 the point
        // 5, 3 gives t = 0.5 and distance 3; the point 14, 3 gives 1.4, cut to 1, and distance 5.
        // Two equal points would divide by zero, so t is 0 there.
        const double t =
            length2 > 0 ? std::clamp(((p.column - a.column) * dc + (p.row - a.row) * dr) / length2,
                                     0.0, 1.0)
                        : 0.0;
        best = std::min(best, std::hypot(p.column - (a.column + t * dc), p.row - (a.row + t * dr)));
    }
    return best;
}
