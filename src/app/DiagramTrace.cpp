// Following a curve: Ctrl with a data click (or Ctrl+Space) turns the whole curve of one colour
// under the pointer, inside the plot frame around it, into table points 10 pixels apart along it,
// as one undo step; points that lie within half a pixel of one already in the table are left
// out, and a stop at a gap the curve goes on after is told.

#include "Diagram.h"

#include "PictureRgbSource.h"
#include "SeriesList.h"

#include "core/Exception.h"
#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "core/extraction/CurveTrace.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"

#include <cmath>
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

} // namespace

void TDiagramForm::TraceClick(int X, int Y) {
    if (!ScaleIsValid()) {
        return;
    }
    std::optional<zelmora::FollowedCurve> followed;
    if (picture && !picture->Empty()) {
        const zelmora::PictureSource source = app::PictureRgbSource(*picture);
        followed = zelmora::FollowCurve(source, X, Y, {}, plotFrames.Around(source, X, Y));
    }
    if (!followed) {
        TApplication::MessageBox(this, QStringLiteral("A kattintás helyén nincs követhető görbe."),
                                 windowTitle(),
                                 TApplication::MB_OK | TApplication::MB_ICONINFORMATION);
        return;
    }
    const zelmora::AxisKinds kinds = Kinds();
    const std::vector<TablePoint> table = TablePoints(series->Current());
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
    for (const zelmora::TracedPoint& point :
         zelmora::PointsAlong(followed->path, zelmora::kTraceSpacing)) {
        TablePoint value;
        // A point that cannot be converted is left out, as a data click on it would be.
        if (zelmora::FractionalPixelToValue(calibration, kinds, point.column, point.row, value.x,
                                            value.y) &&
            !inTable(point.column, point.row, value)) {
            points.push_back(value);
        }
    }
    // Each point goes where the next data click would put it: one undo step for the whole curve.
    series->Current().AddPoints(points);
    if (followed->stops.empty()) {
        return;
    }
    const char separator = platform::DecimalSeparator();
    std::string where;
    for (const zelmora::TracedPoint& stop : followed->stops) {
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
