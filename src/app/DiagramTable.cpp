// The point table's buttons, clicks and commands: data clicks, erasing, sorting by x.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "SeriesList.h"

#include "platform/TApplication.h"

// Adds nothing while the scale entries are invalid or when the pixel cannot be converted to a
// value.
void TDiagramForm::DataClick(int X, int Y) {
    if (!ScaleIsValid()) {
        return;
    }
    float x = 0;
    float y = 0;
    if (!PixelToValue(X, Y, x, y)) {
        return;
    }
    series->Current().AddPoint({x, y});
}

void TDiagramForm::EraseButtonClick() {
    // Any answer but Yes keeps the points; other series are not touched.
    if (TApplication::MessageBox(
            this, QStringLiteral("Bizosan töröljem az adatokat?"), windowTitle(),
            TApplication::MB_YESNO | TApplication::MB_ICONQUESTION) != TApplication::IDYES) {
        return;
    }
    series->Current().Erase();
}

void TDiagramForm::SortByXClick() {
    // Sorting moves rows, so an open edit is committed while its row still holds the point it
    // belongs to.
    CurrentGrid().CommitEdit();
    series->Current().SortByX();
}
