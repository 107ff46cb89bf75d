// Points fixed where they are seen: a mark of the current series taken with Shift, to select its
// row or to drag it where the point belongs, and rows removed so that the rows below close up.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"

#include "platform/TStringGrid.h"

#include <QTableWidgetSelectionRange>

namespace {

// The rows whose cells are selected, one by one.
std::set<int> SelectedRowsOf(const TStringGrid& grid) {
    std::set<int> rows;
    for (const TStringGrid::RowSpan& span : grid.SelectedRows()) {
        for (int row = span.first; row <= span.last; ++row) {
            rows.insert(row);
        }
    }
    return rows;
}

} // namespace

bool TDiagramForm::MarkPress(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             zelmora::ViewPixel at) {
    if (button != Qt::LeftButton || (shift & Qt::ShiftModifier) == 0 ||
        (shift & Qt::ControlModifier) != 0 || !ui->DataSet->isChecked()) {
        return false;
    }
    PlaceMarks();
    const std::optional<int> row = series->Current().Marks().RowNear(at, kMarkHitRadius);
    if (!row) {
        return false;
    }
    CurrentGrid().CommitEdit();
    markDrag = MarkDrag{*row, false};
    return true;
}

void TDiagramForm::MarkDragTo(zelmora::ViewPixel at) {
    if (!markDrag) {
        return;
    }
    zelmora::PointMarks& marks = series->Current().Marks();
    const std::optional<zelmora::ViewPixel> shown = marks.Pixel(markDrag->row);
    if (shown == at) {
        return;
    }
    // Only the mark's old and new places are painted again.
    if (shown) {
        RepaintMarkAt(*shown);
    }
    marks.MoveMark(markDrag->row, at);
    RepaintMarkAt(at);
    markDrag->moved = true;
}

void TDiagramForm::MarkRelease(zelmora::ViewPixel at) {
    if (!markDrag) {
        return;
    }
    const MarkDrag drag = *markDrag;
    markDrag.reset();
    PointTable& table = series->Current();
    if (!drag.moved) {
        TStringGrid& grid = CurrentGrid();
        // A mark joins the rows marks chose before, as long as the selection is theirs.
        if (SelectedRowsOf(grid) != markPicked) {
            markPicked.clear();
        }
        markPicked.insert(drag.row);
        grid.clearSelection();
        for (const int row : markPicked) {
            grid.setRangeSelected(
                QTableWidgetSelectionRange(row - 1, 0, row - 1, grid.ColCount() - 1), true);
        }
        grid.scrollTo(grid.model()->index(drag.row - 1, 0));
        return;
    }
    float x = 0;
    float y = 0;
    if (ScaleIsValid() && PixelToValue(at.column, at.row, x, y)) {
        // The row's texts place its mark anew.
        table.SetPoint(drag.row, {x, y});
    }
    if (const std::optional<zelmora::ViewPixel> shown = table.Marks().Pixel(drag.row)) {
        RepaintMarkAt(*shown);
    }
    table.Marks().Place(drag.row);
    if (const std::optional<zelmora::ViewPixel> placed = table.Marks().Pixel(drag.row)) {
        RepaintMarkAt(*placed);
    }
}

void TDiagramForm::RemoveSelectedRows() {
    CurrentGrid().CommitEdit();
    series->Current().RemoveSelectedRows();
}
