// The table's points marked on the picture, so that a user sees what is digitized and which row
// belongs to which spot; in scale entry the markers drawn across the picture too. Both are drawn
// on the view only: never into the picture, the magnifier or the exports.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"

#include "platform/TCanvas.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <cstdint>

namespace {

// A mark is a cross of two one-pixel arms reaching `arm` pixels from its centre, laid on a light
// outline one pixel wide and that on a dark one, so that it shows on dark, light and white
// pictures alike. The rows selected in the current series' table get the larger mark in another
// colour.
struct MarkStyle {
    int arm;
    QRgb colour;
};
// A series' marks have its colour (SeriesList::MarkColours).
constexpr int kMarkArm = 3;
constexpr MarkStyle kSelectedMark{5, qRgb(255, 120, 0)};
constexpr QRgb kMarkOutline = qRgb(255, 255, 255);
constexpr QRgb kMarkOuterOutline = qRgb(0, 0, 0);
// Each outline is one pixel wide.
constexpr int kMarkOutlines = 2;

// How far a mark of the style reaches from its pixel, outlines included.
constexpr int Reach(const MarkStyle& style) {
    return style.arm + kMarkOutlines;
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

void DrawMark(TCanvas& canvas, zelmora::ViewPixel at, const MarkStyle& style) {
    const int c = at.column;
    const int r = at.row;
    // A cross `width` pixels to each side of the arms' lines, reaching `reach` from the centre.
    auto cross = [&canvas, c, r](int reach, int width) {
        canvas.FillRect({c - reach, r - width, c + reach + 1, r + width + 1});
        canvas.FillRect({c - width, r - reach, c + width + 1, r + reach + 1});
    };
    canvas.SetBrushColor(kMarkOuterOutline);
    cross(style.arm + 2, 2);
    canvas.SetBrushColor(kMarkOutline);
    cross(style.arm + 1, 1);
    canvas.SetBrushColor(style.colour);
    canvas.FillRect({c - style.arm, r, c + style.arm + 1, r + 1});
    canvas.FillRect({c, r - style.arm, c + 1, r + style.arm + 1});
}

// The pixels of `view` that the largest mark at `at` covers; empty when it lies outside.
QRect MarkBox(zelmora::ViewPixel at, const QRect& view) {
    // In 64 bits: a mark on the last 32-bit column reaches past it.
    const std::int64_t left = std::int64_t{at.column} - kMarkReach;
    const std::int64_t top = std::int64_t{at.row} - kMarkReach;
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
}

void TDiagramForm::WireMarksOf(PointTable& table) {
    table.Marks().SetRowCount(table.RowCount());
    connect(&table, &PointTable::RowsChanged, this, [this, &table](int firstRow, int lastRow) {
        PointTableRowsChanged(table, firstRow, lastRow);
    });
}

void TDiagramForm::PlaceMarks() {
    const std::optional<zelmora::Calibration> usable = UsableCalibration();
    const zelmora::AxisKinds kinds = Kinds();
    for (int i = 0; i < series->Count(); ++i) {
        series->At(i).Marks().SetCalibration(usable, kinds);
    }
}

void TDiagramForm::PointTableRowsChanged(PointTable& table, int firstRow, int lastRow) {
    zelmora::PointMarks& pointMarks = table.Marks();
    // The marks stay placed by the calibration of the last paint, which the screen shows: a
    // change of the calibration since has asked for a repaint of the whole view, which places
    // them anew.
    const QRect view = ui->PaintBox1->rect();
    const bool oneByOne = lastRow - firstRow < kMarksRepaintedOneByOne;
    auto repaintMarks = [&](int last) {
        for (int row = firstRow; row <= last; ++row) {
            if (const std::optional<zelmora::ViewPixel> pixel = pointMarks.Pixel(row)) {
                ui->PaintBox1->InvalidateRect(MarkBox(*pixel, view));
            }
        }
    };
    // Where the rows' marks were, then where they are now.
    if (oneByOne) {
        repaintMarks(lastRow);
    }
    const int rowCount = table.RowCount();
    const int lastKept = std::min(lastRow, rowCount - 1);
    pointMarks.SetRowCount(rowCount);
    const zelmora::CellReader cells = table.AnsiCells();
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
    const std::optional<zelmora::ViewPixel> pixel = series->Current().Marks().Pixel(row);
    if (pixel && ui->PaintBox1->rect().contains(pixel->column, pixel->row)) {
        ui->ScrollBox1->ensureVisible(pixel->column, pixel->row, kMarkScrollMargin,
                                      kMarkScrollMargin);
    }
}

void TDiagramForm::DrawMarkerLines(TCanvas& canvas) {
    // Every set marker, at column or row 0 too: the line shows where a click put it.
    const TRect clip = canvas.ClipRect();
    for (const std::int32_t column : {calibration.xMinPixel, calibration.xMaxPixel}) {
        if (column >= 0 && column >= clip.Left && column < clip.Right) {
            DrawMarkerLine(canvas, {column, clip.Top, column + 1, clip.Bottom});
        }
    }
    for (const std::int32_t row : {calibration.yMinPixel, calibration.yMaxPixel}) {
        if (row >= 0 && row >= clip.Top && row < clip.Bottom) {
            DrawMarkerLine(canvas, {clip.Left, row, clip.Right, row + 1});
        }
    }
}

void TDiagramForm::DrawPointMarks(TCanvas& canvas) {
    PlaceMarks();
    const TRect clip = canvas.ClipRect();
    const zelmora::PixelBox box{clip.Left, clip.Top, clip.Right, clip.Bottom};
    auto drawMarksOf = [&](PointTable& table) {
        const MarkStyle style{kMarkArm, table.MarkColour()};
        for (const zelmora::ViewPixel& pixel : table.Marks().PixelsIn(box, Reach(style))) {
            DrawMark(canvas, pixel, style);
        }
    };
    // The other series first, in order, so that the current one's marks lie on top.
    for (int i = 0; i < series->Count(); ++i) {
        if (i != series->CurrentIndex()) {
            drawMarksOf(series->At(i));
        }
    }
    PointTable& table = series->Current();
    drawMarksOf(table);
    for (const TStringGrid::RowSpan& rows : table.Grid().SelectedRows()) {
        for (const zelmora::ViewPixel& pixel :
             table.Marks().PixelsIn(box, Reach(kSelectedMark), rows.first, rows.last)) {
            DrawMark(canvas, pixel, kSelectedMark);
        }
    }
}
