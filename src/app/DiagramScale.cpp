// Scale entry: the calibration's check and conversions, the clicks that set the four markers, and
// the rulers that show them.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "AxleSelect.h"

#include "platform/Locale.h"
#include "platform/TCanvas.h"
#include "platform/TScrollView.h"
#include <algorithm>
#include <cstdlib>
#include <utility>

zelmora::AxisKinds TDiagramForm::Kinds() const {
    return {ui->xAxisLog->isChecked(), ui->yAxisLog->isChecked()};
}

zelmora::ScaleTexts TDiagramForm::ScaleEntries() const {
    const int codePage = platform::AnsiCodePage();
    return {
        platform::ToAnsi(ui->xmin->text(), codePage), platform::ToAnsi(ui->xmax->text(), codePage),
        platform::ToAnsi(ui->ymin->text(), codePage), platform::ToAnsi(ui->ymax->text(), codePage)};
}

bool TDiagramForm::ScaleIsValid() {
    return zelmora::ScaleIsValid(calibration, ScaleEntries(), Kinds());
}

std::optional<zelmora::Calibration> TDiagramForm::UsableCalibration() const {
    zelmora::Calibration current = calibration;
    if (!zelmora::ScaleIsValid(current, ScaleEntries(), Kinds())) {
        return std::nullopt;
    }
    return current;
}

bool TDiagramForm::PixelToValue(std::int32_t column, std::int32_t row, float& x, float& y) const {
    return zelmora::PixelToValue(calibration, Kinds(), column, row, x, y);
}

bool TDiagramForm::ValueToPixel(float x, float y, std::int32_t& column, std::int32_t& row) const {
    return zelmora::ValueToPixel(calibration, Kinds(), x, y, column, row);
}

void TDiagramForm::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, int X, int Y) {
    // A cell edit still open here (a click that did not move the focus ends none) would lose its
    // typed text to the point written next.
    CurrentGrid().CommitEdit();
    if (ui->AxisSet->isChecked()) {
        ScaleClick(X, Y);
    } else if (shift & Qt::ControlModifier) {
        // Followed when the button comes up: a drag to another column traces only up to it.
        tracePress = QPoint(X, Y);
    } else {
        DataClick(X, Y);
    }
}

void TDiagramForm::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int) {
    if (!tracePress) {
        return;
    }
    const QPoint press = *tracePress;
    tracePress.reset();
    if (std::abs(X - press.x()) <= kDragSlop) {
        TraceClick(press.x(), press.y());
    } else {
        TraceClick(press.x(), press.y(),
                   std::pair<double, double>(std::min(press.x(), X), std::max(press.x(), X)));
    }
}

void TDiagramForm::ScaleClick(int X, int Y) {
    TAxleForm dialog(this);
    dialog.exec();
    if (dialog.ModalResult() != TAxleForm::mrOk) {
        return;
    }
    if (dialog.xMin->isChecked()) {
        calibration.xMinPixel = X;
        ui->xAxis->Invalidate();
    } else if (dialog.xMax->isChecked()) {
        calibration.xMaxPixel = X;
        ui->xAxis->Invalidate();
    } else if (dialog.yMin->isChecked()) {
        calibration.yMinPixel = Y;
        ui->yAxis->Invalidate();
    } else {
        calibration.yMaxPixel = Y;
        ui->yAxis->Invalidate();
    }
    // The marker's line across the picture and the marks of the table's points move with it.
    ui->PaintBox1->Invalidate();
}

namespace {

// The two marker sizes: the base this many pixels in from the ruler's edge next to the picture,
// and reaching this many pixels either side of the marker's position.
struct MarkerSize {
    int depth;
    int half;
};
constexpr MarkerSize kMinimumMarker{7, 3};
constexpr MarkerSize kMaximumMarker{10, 5};

// The closed outline of a marker triangle at `position` along the ruler, its tip on the last
// pixel line before `edge` (the ruler's side next to the picture). Along x the ruler runs
// left to right and the tip points down; otherwise it runs top to bottom and the tip points
// right.
void DrawMarker(TCanvas& canvas, bool alongX, int position, int edge, MarkerSize size) {
    auto at = [alongX](int along, int across) {
        return alongX ? QPoint(along, across) : QPoint(across, along);
    };
    const QPoint corners[] = {at(position - size.half, edge - size.depth),
                              at(position + size.half, edge - size.depth), at(position, edge - 1),
                              at(position - size.half, edge - size.depth)};
    canvas.MoveTo(corners[0].x(), corners[0].y());
    for (int i = 1; i < 4; ++i) {
        canvas.LineTo(corners[i].x(), corners[i].y());
    }
}

} // namespace

void TDiagramForm::yAxisPaint(TCanvas& canvas) {
    const int W = ui->yAxis->width();
    // A scrolled or zoomed view moves the triangles with it: each stays beside the view row its
    // picture row is drawn at.
    const zelmora::ViewTransform view = View();
    auto position = [&view](std::int32_t row) {
        return zelmora::OnCanvas(view.ToVisible(view.ToView({0, row})).y);
    };
    canvas.FillRect({0, 0, W, ui->yAxis->height()});
    if (ui->ScrollBox1->Scrolls()) {
        // Rows scrolled out of the view, or hidden behind a scroll bar, show no triangle.
        canvas.SetClipRect({0, 0, W, ui->ScrollBox1->viewport()->height()});
    }
    if (calibration.yMinPixel > 0) {
        DrawMarker(canvas, false, position(calibration.yMinPixel), W, kMinimumMarker);
    }
    if (calibration.yMaxPixel > 0) {
        DrawMarker(canvas, false, position(calibration.yMaxPixel), W, kMaximumMarker);
    }
    DrawAxesProposalOnRuler(canvas, false, position);
}

void TDiagramForm::xAxisPaint(TCanvas& canvas) {
    const int H = ui->xAxis->height();
    // The ruler starts left of the view, over the y ruler.
    const int S = ui->yAxis->width();
    const zelmora::ViewTransform view = View();
    auto position = [&view, S](std::int32_t column) {
        return zelmora::OnCanvas(S + view.ToVisible(view.ToView({column, 0})).x);
    };
    canvas.FillRect({0, 0, ui->xAxis->width(), H});
    if (ui->ScrollBox1->Scrolls()) {
        canvas.SetClipRect({S, 0, S + ui->ScrollBox1->viewport()->width(), H});
    }
    if (calibration.xMinPixel > 0) {
        DrawMarker(canvas, true, position(calibration.xMinPixel), H, kMinimumMarker);
    }
    if (calibration.xMaxPixel > 0) {
        DrawMarker(canvas, true, position(calibration.xMaxPixel), H, kMaximumMarker);
    }
    DrawAxesProposalOnRuler(canvas, true, position);
}
