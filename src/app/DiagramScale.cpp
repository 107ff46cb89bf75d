// Scale entry: the clicks that set the four markers, and the rulers that show them.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "AxleSelect.h"
#include "platform/TCanvas.h"
#include "platform/TScrollView.h"

void TDiagramForm::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    // A cell edit still open here (a click that did not move the focus ends none) would lose its
    // typed text to the point written next.
    ui->DataGrid->CommitEdit();
    if (ui->AxisSet->isChecked()) {
        ScaleClick(X, Y);
    } else {
        DataClick(X, Y);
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
}

void TDiagramForm::yAxisPaint(TCanvas& canvas) {
    const int W = ui->yAxis->width();
    // A scrolled view moves the triangles with it: each stays beside its picture row.
    const int top = ui->ScrollBox1->Position().y();
    canvas.FillRect({0, 0, W, ui->yAxis->height()});
    if (ui->ScrollBox1->Scrolls()) {
        // Rows scrolled out of the view, or hidden behind a scroll bar, show no triangle.
        canvas.SetClipRect({0, 0, W, ui->ScrollBox1->viewport()->height()});
    }
    if (calibration.yMinPixel > 0) {
        const int r = calibration.yMinPixel - top;
        canvas.MoveTo(W - 7, r - 3);
        canvas.LineTo(W - 7, r + 3);
        canvas.LineTo(W - 1, r);
        canvas.LineTo(W - 7, r - 3);
    }
    if (calibration.yMaxPixel > 0) {
        const int r = calibration.yMaxPixel - top;
        canvas.MoveTo(W - 10, r - 5);
        canvas.LineTo(W - 10, r + 5);
        canvas.LineTo(W - 1, r);
        canvas.LineTo(W - 10, r - 5);
    }
}

void TDiagramForm::xAxisPaint(TCanvas& canvas) {
    const int H = ui->xAxis->height();
    // The ruler column over picture column 0, which a scrolled view moves to the left.
    const int S = ui->yAxis->width() - ui->ScrollBox1->Position().x();
    canvas.FillRect({0, 0, ui->xAxis->width(), H});
    if (ui->ScrollBox1->Scrolls()) {
        const int viewLeft = ui->yAxis->width();
        canvas.SetClipRect({viewLeft, 0, viewLeft + ui->ScrollBox1->viewport()->width(), H});
    }
    if (calibration.xMinPixel > 0) {
        const int c = S + calibration.xMinPixel;
        canvas.MoveTo(c - 3, H - 7);
        canvas.LineTo(c + 3, H - 7);
        canvas.LineTo(c, H - 1);
        canvas.LineTo(c - 3, H - 7);
    }
    if (calibration.xMaxPixel > 0) {
        const int c = S + calibration.xMaxPixel;
        canvas.MoveTo(c - 5, H - 10);
        canvas.LineTo(c + 5, H - 10);
        canvas.LineTo(c, H - 1);
        canvas.LineTo(c - 5, H - 10);
    }
}
