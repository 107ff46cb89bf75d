// Following a curve and finding symbols: Ctrl with a data click (or Ctrl+Space) on a compact
// symbol turns every symbol like it inside the plot frame around it into table points, left to
// right; on a curve it turns the whole curve of one colour under the pointer into table points 10
// pixels apart along it. Each is one undo step; points that lie within half a pixel of one already
// in the table are left out, and a stop at a gap the curve goes on after is told.

#include "Diagram.h"

#include "PictureRgbSource.h"
#include "SeriesList.h"
#include "TraceSettings.h"

#include "core/Exception.h"
#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "core/extraction/CurveTrace.h"
#include "core/extraction/SymbolFinder.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The table's points as the fit reads them; a row that does not read as one is passed over.
std::vector<TablePoint> TablePoints(const PointTable& table) {
    const zelmora::CellReader cells = table.AnsiCells();
    std::vector<TablePoint> points;
    for (int row = 1; row < table.RowCount(); ++row) {
        try {
            if (const std::optional<zelmora::FitPoint> p =
                    zelmora::ReadFitPoint(cells(0, row), cells(1, row))) {
                points.push_back({p->x, p->y});
            }
        } catch (const zelmora::Exception&) {
        }
    }
    return points;
}

// The table values of the points found, in their order, but for those that cannot be converted
// (as a data click on them would be left out) and those within half a pixel of a point already in
// the table. Where exact x values are given (one for each point), they replace the converted ones.
std::vector<TablePoint> NewPoints(const zelmora::Calibration& calibration,
                                  const zelmora::AxisKinds& kinds, const PointTable& current,
                                  const std::vector<zelmora::TracedPoint>& found,
                                  const std::vector<float>& exactX = {}) {
    const std::vector<TablePoint> table = TablePoints(current);
    // Whether a table point lies within half a pixel of the point at (column, row), whose value
    // is `value`: measured in the local scale of half a pixel along each axis.
    auto inTable = [&](double column, double row, TablePoint value) {
        TablePoint right;
        TablePoint down;
        if (!zelmora::FractionalPixelToValue(calibration, kinds, column + 0.5, row, right.x,
                                             right.y) ||
            !zelmora::FractionalPixelToValue(calibration, kinds, column, row + 0.5, down.x,
                                             down.y)) {
            return false;
        }
        const double halfX = std::abs(double(right.x) - value.x);
        const double halfY = std::abs(double(down.y) - value.y);
        for (const TablePoint& p : table) {
            const double dx = halfX > 0 ? (double(p.x) - value.x) / halfX : p.x == value.x ? 0 : 2;
            const double dy = halfY > 0 ? (double(p.y) - value.y) / halfY : p.y == value.y ? 0 : 2;
            if (dx * dx + dy * dy <= 1) {
                return true;
            }
        }
        return false;
    };
    std::vector<TablePoint> points;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const zelmora::TracedPoint& point = found[i];
        TablePoint value;
        if (zelmora::FractionalPixelToValue(calibration, kinds, point.column, point.row, value.x,
                                            value.y) &&
            !inTable(point.column, point.row, value)) {
            if (!exactX.empty()) {
                value.x = exactX[i];
            }
            points.push_back(value);
        }
    }
    return points;
}

// A step in x gives at most this many points a curve.
constexpr double kMaxStepPoints = 100000;

} // namespace

void TDiagramForm::TraceSettingsClick() {
    TTraceSettingsForm dialog(this, traceOptions);
    if (dialog.exec() == QDialog::Accepted) {
        traceOptions = dialog.Options();
        traceOptions.Save();
    }
}

void TDiagramForm::TraceClick(int X, int Y, std::optional<std::pair<double, double>> columns) {
    if (!ScaleIsValid()) {
        return;
    }
    auto between = [&](double column) {
        return !columns || (column >= columns->first && column <= columns->second);
    };
    const zelmora::AxisKinds kinds = Kinds();
    std::optional<zelmora::FollowedCurve> followed;
    if (picture && !picture->Empty()) {
        const zelmora::PictureSource source = app::PictureRgbSource(*picture);
        const std::optional<zelmora::PlotFrame> frame = plotFrames.Around(source, X, Y);
        if (std::optional<std::vector<zelmora::TracedPoint>> symbols =
                zelmora::FindSymbols(source, X, Y, frame, traceOptions.tolerance)) {
            symbols->erase(
                std::remove_if(symbols->begin(), symbols->end(),
                               [&](const zelmora::TracedPoint& p) { return !between(p.column); }),
                symbols->end());
            if (!symbols->empty()) {
                // One undo step for every symbol.
                series->Current().AddPoints(
                    NewPoints(calibration, kinds, series->Current(), *symbols));
                return;
            }
        } else {
            zelmora::TraceSettings settings;
            settings.tolerance = traceOptions.tolerance;
            followed = zelmora::FollowCurve(source, X, Y, settings, frame);
        }
    }
    if (!followed) {
        TApplication::MessageBox(this, QStringLiteral("A kattintás helyén nincs követhető görbe."),
                                 windowTitle(),
                                 TApplication::MB_OK | TApplication::MB_ICONINFORMATION);
        return;
    }
    // A drag keeps the parts of the curve between its columns.
    const std::vector<zelmora::CurvePath> parts =
        columns ? zelmora::PartsBetween(followed->path, columns->first, columns->second)
                : std::vector<zelmora::CurvePath>{followed->path};
    std::vector<zelmora::TracedPoint> points;
    std::vector<float> exactX;
    for (const zelmora::CurvePath& part : parts) {
        if (!traceOptions.byXStep) {
            const std::vector<zelmora::TracedPoint> along =
                zelmora::PointsAlong(part, traceOptions.spacing);
            points.insert(points.end(), along.begin(), along.end());
            continue;
        }
        // Where x is a multiple of the step: the multiples within the part's columns.
        const auto [least, most] =
            std::minmax_element(part.centres.begin(), part.centres.end(),
                                [](const zelmora::TracedPoint& a, const zelmora::TracedPoint& b) {
                                    return a.column < b.column;
                                });
        TablePoint low;
        TablePoint high;
        if (least == part.centres.end() ||
            !zelmora::FractionalPixelToValue(calibration, kinds, least->column, 0, low.x, low.y) ||
            !zelmora::FractionalPixelToValue(calibration, kinds, most->column, 0, high.x, high.y)) {
            continue;
        }
        const double step = traceOptions.xStep;
        const double first = std::ceil(std::min(low.x, high.x) / step);
        const double last = std::floor(std::max(low.x, high.x) / step);
        if (last - first > kMaxStepPoints) {
            continue;
        }
        std::vector<double> stepColumns;
        for (double k = first; k <= last; ++k) {
            long double column = 0;
            if (zelmora::ValueToFractionalColumn(calibration, kinds.xAxisLog, float(k * step),
                                                 column)) {
                stepColumns.push_back(double(column));
            }
        }
        for (const zelmora::TracedPoint& p : zelmora::PointsAtColumns(part, stepColumns)) {
            TablePoint value;
            if (zelmora::FractionalPixelToValue(calibration, kinds, p.column, p.row, value.x,
                                                value.y)) {
                points.push_back(p);
                exactX.push_back(float(std::round(value.x / step) * step));
            }
        }
    }
    // Each point goes where the next data click would put it: one undo step for the whole curve.
    series->Current().AddPoints(NewPoints(calibration, kinds, series->Current(), points, exactX));
    std::vector<zelmora::TracedPoint> stops;
    std::copy_if(followed->stops.begin(), followed->stops.end(), std::back_inserter(stops),
                 [&](const zelmora::TracedPoint& p) { return between(p.column); });
    if (stops.empty()) {
        return;
    }
    const char separator = platform::DecimalSeparator();
    std::string where;
    for (const zelmora::TracedPoint& stop : stops) {
        TablePoint value;
        if (zelmora::FractionalPixelToValue(calibration, kinds, stop.column, stop.row, value.x,
                                            value.y)) {
            where += (where.empty() ? "" : "; ") + std::string("x = ") +
                     zelmora::FormatValue(value.x, separator) +
                     ", y = " + zelmora::FormatValue(value.y, separator);
        }
    }
    TApplication::MessageBox(
        this,
        QStringLiteral("A görbe követése egy hézagnál megállt, a görbe utána folytatódik: ") +
            QString::fromLatin1(where) +
            QStringLiteral(". A folytatását egy újabb Ctrl+kattintás követi."),
        windowTitle(), TApplication::MB_OK | TApplication::MB_ICONINFORMATION);
}
