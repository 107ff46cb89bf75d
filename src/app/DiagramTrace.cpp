// Following a curve: Ctrl with a data click (or Ctrl+Space) turns the whole curve of one colour
// under the pointer into table points, as one undo step.

#include "Diagram.h"

#include "PictureRgbSource.h"
#include "TableUndo.h"

#include "core/CurveTrace.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"

#include <vector>

void TDiagramForm::TraceClick(int X, int Y) {
    if (!ScaleIsValid()) {
        return;
    }
    std::vector<zelmora::TracedPoint> traced;
    if (picture && !picture->Empty()) {
        traced = zelmora::TraceCurve(PictureRgbSource(*picture), X, Y);
    }
    if (traced.empty()) {
        TApplication::MessageBox(this, QStringLiteral("A kattintás helyén nincs követhető görbe."),
                                 windowTitle(),
                                 TApplication::MB_OK | TApplication::MB_ICONINFORMATION);
        return;
    }
    const zelmora::AxisKinds kinds = Kinds();
    tableUndo->Record(QStringLiteral("Görbe követése"), [&] {
        // Each point goes where the next data click would put it; the rows before it are taken.
        int row = 1;
        for (const zelmora::TracedPoint& point : traced) {
            float x = 0;
            float y = 0;
            // A point that cannot be converted is left out, as a data click on it would be.
            if (zelmora::FractionalPixelToValue(calibration, kinds, point.column, point.row, x,
                                                y)) {
                row = WritePoint(row, x, y) + 1;
            }
        }
    });
}
