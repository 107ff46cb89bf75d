// The point table leaves the program: as a CSV file and as a worksheet on the clipboard.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "ClipboardStream.h"
#include "PointTable.h"
#include "SeriesList.h"

#include "WholeFile.h"

#include "core/CsvWriter.h"
#include "core/SeriesSheet.h"

void TDiagramForm::SaveButtonClick() {
    if (!SaveDialog.Execute(this)) {
        return;
    }
    PointTable& table = series->Current();
    app::WriteWholeFile(SaveDialog.FileName(),
                        zelmora::CsvBytes(table.RowCount(), table.ColCount(), table.AnsiCells()));
    table.MarkSaved();
}

void TDiagramForm::ClipboardButtonClick() {
    // The clipboard keeps nothing for good (the next copy replaces it, and on some desktops it
    // goes with the program): the points stay unsaved.
    TClipboardStream stream;
    stream.CopyGrid(series->Current());
}

void TDiagramForm::SaveAllSeriesClick() {
    CurrentGrid().CommitEdit();
    if (!SaveDialog.Execute(this)) {
        return;
    }
    const zelmora::CellTable table = series->SideBySide();
    app::WriteWholeFile(SaveDialog.FileName(),
                        zelmora::CsvBytes(table.rowCount, table.colCount, table.cells));
    for (int i = 0; i < series->Count(); ++i) {
        series->At(i).MarkSaved();
    }
}

void TDiagramForm::CopyAllSeriesClick() {
    CurrentGrid().CommitEdit();
    TClipboardStream stream;
    stream.CopyTable(series->SideBySide(), this);
}
