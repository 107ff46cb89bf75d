// The point table: data clicks, erasing, and reading the points for the fit.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "TableUndo.h"

#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"

// Writes nothing and records no undo step when the scale is not valid or the pixel has no value.
// The search for a row starts at 1 because row 0 is the header.
void TDiagramForm::DataClick(int X, int Y) {
    if (!ScaleIsValid()) {
        return;
    }
    float x = 0;
    float y = 0;
    if (!PixelToValue(X, Y, x, y)) {
        return;
    }
    tableUndo->Record(QStringLiteral("Pont felvétele"), [&] { WritePoint(1, x, y); });
}

// Returns the row written: the first from fromRow on whose x text is empty, so a y text left alone
// there is overwritten. With three rows and both data rows filled, i stops at 3 and the grid grows
// to four.
int TDiagramForm::WritePoint(int fromRow, float x, float y) {
    TStringGrid& grid = *ui->DataGrid;
    int i = fromRow;
    while (i < grid.RowCount() && !grid.Cells(0, i).isEmpty()) {
        ++i;
    }
    if (i == grid.RowCount()) {
        grid.SetRowCount(i + 1);
    }
    const char separator = DecimalSeparator();
    grid.SetCells(0, i, QString::fromLatin1(zelmora::FormatValue(x, separator)));
    grid.SetCells(1, i, QString::fromLatin1(zelmora::FormatValue(y, separator)));
    return i;
}

void TDiagramForm::EraseButtonClick() {
    if (TApplication::MessageBox(
            this, QStringLiteral("Bizosan töröljem az adatokat?"), windowTitle(),
            TApplication::MB_YESNO | TApplication::MB_ICONQUESTION) != TApplication::IDYES) {
        return;
    }
    tableUndo->Record(QStringLiteral("Táblázat törlése"), [this] {
        TStringGrid& grid = *ui->DataGrid;
        // Two rows are the header and one data row; that row survives the shrinking, so its texts
        // are emptied separately.
        grid.SetRowCount(2);
        grid.SetCells(0, 1, QString());
        grid.SetCells(1, 1, QString());
    });
}

void TDiagramForm::ReadFitPoints() {
    const TStringGrid& grid = *ui->DataGrid;
    zelmora::ReadFitPoints(
        grid.RowCount(),
        [&grid, codePage = AnsiCodePage()](int col, int row) {
            return ToAnsi(grid.Cells(col, row), codePage);
        },
        fitX, fitY);
}
