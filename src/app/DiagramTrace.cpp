// Following a curve: Ctrl with a data click (or Ctrl+Space) turns the whole curve of one colour
// under the pointer into table points, as one undo step.

#include "Diagram.h"

#include "PictureRgbSource.h"
#include "SeriesList.h"

#include "core/extraction/CurveTrace.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"

#include <vector>

void TDiagramForm::TraceClick(int X, int Y) {
    if (!ScaleIsValid()) {
        return;
    }
    std::vector<zelmora::TracedPoint> traced;
    if (picture && !picture->Empty()) {
        traced = zelmora::TraceCurve(app::PictureRgbSource(*picture), X, Y);
    }
    if (traced.empty()) {
        TApplication::MessageBox(this, QStringLiteral("A kattintás helyén nincs követhető görbe."),
                                 windowTitle(),
                                 TApplication::MB_OK | TApplication::MB_ICONINFORMATION);
        return;
    }
    const zelmora::AxisKinds kinds = Kinds();
    std::vector<TablePoint> points;
    points.reserve(traced.size());
    for (const zelmora::TracedPoint& point : traced) {
        TablePoint value;
        // A point that cannot be converted is left out, as a data click on it would be.
        if (zelmora::FractionalPixelToValue(calibration, kinds, point.column, point.row, value.x,
                                            value.y)) {
            points.push_back(value);
        }
    }
    // Each point goes where the next data click would put it: one undo step for the whole curve.
    series->Current().AddPoints(points);
}
