// The table's points marked on the picture, so that a user sees what is digitized and which row
// belongs to which spot; in scale entry the markers drawn across the picture too. Both are drawn
// on the view only: never into the picture, the magnifier or the exports.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PointTable.h"

#include "platform/TCanvas.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <cstdint>

namespace {

// A mark is a cross of two one-pixel arms reaching `arm` pixels from its centre, laid on a light
// outline one pixel wide, so that it shows on dark and light pictures alike. The rows selected in
// the table get the larger mark in another colour.
struct MarkStyle {
    int arm;
    QRgb colour;
};
constexpr MarkStyle kMark{3, qRgb(220, 0, 220)};
constexpr MarkStyle kSelectedMark{5, qRgb(255, 120, 0)};
constexpr QRgb kMarkOutline = qRgb(255, 255, 255);
constexpr int kMarkOutlineWidth = 1;

// How far a mark of the style reaches from its pixel, outline included.
constexpr int Reach(const MarkStyle& style) {
    return style.arm + kMarkOutlineWidth;
}
// How far the largest mark reaches.
constexpr int kMarkReach = Reach(kSelectedMark);
// A change of more rows than this repaints the whole view rather than each mark's box.
constexpr int kMarksRepaintedOneByOne = 64;
// How much room the view keeps around a mark it scrolls to.
constexpr int kMarkScrollMargin = 50;
// A marker's line across the picture: dots in one colour, the pixels between them in the other.
constexpr QRgb kMarkerLineDot = qRgb(0, 0, 0);
constexpr QRgb kMarkerLineGap = qRgb(255, 255, 255);

void DrawMark(TCanvas& canvas, zelmora::ViewPoint at, const MarkStyle& style) {
    const int c = zelmora::OnCanvas(at.x);
    const int r = zelmora::OnCanvas(at.y);
    const int reach = Reach(style);
    canvas.SetBrushColor(kMarkOutline);
    canvas.FillRect({c - reach, r - kMarkOutlineWidth, c + reach + 1, r + kMarkOutlineWidth + 1});
    canvas.FillRect({c - kMarkOutlineWidth, r - reach, c + kMarkOutlineWidth + 1, r + reach + 1});
    canvas.SetBrushColor(style.colour);
    canvas.FillRect({c - style.arm, r, c + style.arm + 1, r + 1});
    canvas.FillRect({c, r - style.arm, c + 1, r + style.arm + 1});
}

// The pixels of `view` that the largest mark at view pixel `at` covers; empty when it lies outside.
QRect MarkBox(zelmora::ViewPoint at, const QRect& view) {
    // In 64 bits: a mark on the last 32-bit column reaches past it.
    const std::int64_t left = at.x - kMarkReach;
    const std::int64_t top = at.y - kMarkReach;
    constexpr int size = 2 * kMarkReach + 1;
    if (left + size <= view.left() || left > view.right() || top + size <= view.top() ||
        top > view.bottom()) {
        return {};
    }
    return QRect(static_cast<int>(left), static_cast<int>(top), size, size) & view;
}

// A one-pixel line of `line`'s pixels, dotted in the marker line's colours.
void DrawMarkerLine(TCanvas& canvas, const TRect& line) {
    canvas.SetBrushColor(kMarkerLineGap);
    canvas.FillRect(line);
    canvas.SetBrushColor(kMarkerLineDot);
    canvas.FillRectDotted(line);
}

} // namespace

void TDiagramForm::WireMarks() {
    pointMarks.SetRowCount(pointTable->RowCount());
    connect(pointTable.get(), &PointTable::RowsChanged, this, &TDiagramForm::PointTableRowsChanged);
    // Whatever places the marks or the markers' lines, or chooses which marks stand out, repaints
    // the view.
    auto repaintView = [this] { ui->PaintBox1->Invalidate(); };
    for (QLineEdit* entry : {ui->xmin, ui->xmax, ui->ymin, ui->ymax}) {
        connect(entry, &QLineEdit::textChanged, this, repaintView);
    }
    for (QAbstractButton* box :
         {static_cast<QAbstractButton*>(ui->xAxisLog), static_cast<QAbstractButton*>(ui->yAxisLog),
          static_cast<QAbstractButton*>(ui->AxisSet)}) {
        connect(box, &QAbstractButton::toggled, this, repaintView);
    }
    connect(ui->DataGrid, &QTableWidget::itemSelectionChanged, this, repaintView);
    connect(ui->DataGrid, &TStringGrid::CurrentRowChanged, this, &TDiagramForm::ScrollToMark);
}

void TDiagramForm::PlaceMarks() {
    pointMarks.SetCalibration(UsableCalibration(), Kinds());
}

void TDiagramForm::PointTableRowsChanged(int firstRow, int lastRow) {
    // The marks stay placed by the calibration of the last paint, which the screen shows: a
    // change of the calibration since has asked for a repaint of the whole view, which places
    // them anew.
    const QRect view = ui->PaintBox1->rect();
    const zelmora::ViewTransform transform = View();
    const bool oneByOne = lastRow - firstRow < kMarksRepaintedOneByOne;
    auto repaintMarks = [&](int last) {
        for (int row = firstRow; row <= last; ++row) {
            if (const std::optional<zelmora::ViewPixel> pixel = pointMarks.Pixel(row)) {
                ui->PaintBox1->InvalidateRect(MarkBox(transform.ToView(*pixel), view));
            }
        }
    };
    // Where the rows' marks were, then where they are now.
    if (oneByOne) {
        repaintMarks(lastRow);
    }
    const int rowCount = pointTable->RowCount();
    const int lastKept = std::min(lastRow, rowCount - 1);
    pointMarks.SetRowCount(rowCount);
    const zelmora::CellReader cells = pointTable->AnsiCells();
    for (int row = firstRow; row <= lastKept; ++row) {
        pointMarks.SetRow(row, cells(0, row), cells(1, row));
    }
    if (oneByOne) {
        repaintMarks(lastKept);
    } else {
        ui->PaintBox1->Invalidate();
    }
}

void TDiagramForm::ScrollToMark(int row) {
    PlaceMarks();
    const std::optional<zelmora::ViewPixel> pixel = pointMarks.Pixel(row);
    if (!pixel) {
        return;
    }
    const zelmora::ViewPoint at = View().ToView(*pixel);
    if (at.x >= 0 && at.x < ui->PaintBox1->width() && at.y >= 0 && at.y < ui->PaintBox1->height()) {
        ui->ScrollBox1->ensureVisible(int(at.x), int(at.y), kMarkScrollMargin, kMarkScrollMargin);
    }
}

void TDiagramForm::DrawMarkerLines(TCanvas& canvas) {
    // Every set marker, at column or row 0 too: the line shows where a click put it, through the
    // view pixel its picture pixel is drawn at.
    const TRect clip = canvas.ClipRect();
    const zelmora::ViewTransform view = View();
    for (const std::int32_t column : {calibration.xMinPixel, calibration.xMaxPixel}) {
        const std::int64_t at = view.ToView({column, 0}).x;
        if (column >= 0 && at >= clip.Left && at < clip.Right) {
            DrawMarkerLine(canvas, {int(at), clip.Top, int(at) + 1, clip.Bottom});
        }
    }
    for (const std::int32_t row : {calibration.yMinPixel, calibration.yMaxPixel}) {
        const std::int64_t at = view.ToView({0, row}).y;
        if (row >= 0 && at >= clip.Top && at < clip.Bottom) {
            DrawMarkerLine(canvas, {clip.Left, int(at), clip.Right, int(at) + 1});
        }
    }
}

void TDiagramForm::DrawPointMarks(TCanvas& canvas) {
    PlaceMarks();
    const TRect clip = canvas.ClipRect();
    const zelmora::PixelBox painted{clip.Left, clip.Top, clip.Right, clip.Bottom};
    const zelmora::ViewTransform view = View();
    const zelmora::PixelBox box = view.PictureDrawnNear(painted, Reach(kMark));
    for (const zelmora::ViewPixel& pixel : pointMarks.PixelsIn(box, 0)) {
        DrawMark(canvas, view.ToView(pixel), kMark);
    }
    const zelmora::PixelBox selectedBox = view.PictureDrawnNear(painted, Reach(kSelectedMark));
    for (const TStringGrid::RowSpan& rows : ui->DataGrid->SelectedRows()) {
        for (const zelmora::ViewPixel& pixel :
             pointMarks.PixelsIn(selectedBox, 0, rows.first, rows.last)) {
            DrawMark(canvas, view.ToView(pixel), kSelectedMark);
        }
    }
}
