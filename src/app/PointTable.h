#pragma once

#include "core/CellReader.h"
#include "core/PointMarks.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TStringGrid;
class TableStep;

// A point in diagram units, as a data click finds it.
struct TablePoint {
    float x = 0;
    float y = 0;
};

// One series of points: a point table with its name and the colour of its marks. Its texts live
// in its grid: row 0 is the header "x", "y", the data rows follow from row 1, and a data row is
// free while its x text is empty. Every change to the table goes through here as one undo step,
// which the series list that made it keeps in its history; a text typed into a cell too, once
// its edit is committed (the cell editor has its own undo while it is open). The table counts as
// unsaved from any change until a successful save.
class PointTable : public QObject {
    Q_OBJECT
public:
    // Where a change's undo step goes (the series list's history).
    using StepKeeper = std::function<void(PointTable&, std::unique_ptr<TableStep>)>;

    PointTable(TStringGrid& grid, QString name, QRgb markColour, StepKeeper keep);
    ~PointTable() override;

    int RowCount() const;
    int ColCount() const;
    const TStringGrid& Grid() const { return grid_; }
    TStringGrid& Grid() { return grid_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    QRgb MarkColour() const { return markColour_; }
    // Where the rows are marked on the picture; the window keeps it up to date.
    zelmora::PointMarks& Marks() { return marks_; }

    // Writes the point's texts (FormatValue with the user's decimal separator) into the first
    // free data row, adding one row at the end when none is free: one undo step.
    void AddPoint(TablePoint point);
    // The same for each point in turn, all of them one undo step.
    void AddPoints(const std::vector<TablePoint>& points);
    // Writes the point's texts into data row `row`, as AddPoint writes them: one undo step.
    void SetPoint(int row, TablePoint point);
    // Removes the data rows holding a selected cell, the rows below moving up; at least one data
    // row stays, empty when every row went: one undo step.
    void RemoveSelectedRows();
    // Back to the header and one empty data row: one undo step.
    void Erase();
    // Empties the selected cells: one undo step.
    void DeleteSelectedCells();
    // Puts the rows in the order of their x values (zelmora::RowsByX): one undo step.
    void SortByX();
    // Takes a step of this table back (forward false) or makes it again.
    void Replay(const TableStep& step, bool forward);

    // True when a data cell holds a text and the table changed since it was last saved.
    bool HasUnsavedPoints() const;
    void MarkSaved() { unsaved_ = false; }

    // The cells as 8-bit texts in the system's code page, which is looked up once per reader.
    zelmora::CellReader AnsiCells() const;
    // The fit's points: rows with an empty text are skipped; the first rejected text throws
    // "Hibás érték!" with the points of the rows before it kept in fitX and fitY.
    void ReadFitPoints(std::vector<float>& fitX, std::vector<float>& fitY) const;

signals:
    // Data rows firstRow..lastRow changed: each below RowCount holds new texts, each at or past
    // RowCount is gone. A change of many rows (an erase, an undo) is told once, after it.
    void RowsChanged(int firstRow, int lastRow);

private:
    // While one lives, the rows that change are gathered and told once when the last one ends.
    class Batch;

    // Runs change, which writes the table through the step it is given, and keeps the step for
    // undo unless it changed nothing.
    void Record(const std::function<void(TableStep&)>& change);
    void GridRowsChanged(int firstRow, int lastRow);
    // The first free data row; RowCount when there is none.
    int FirstFreeRow() const;

    TStringGrid& grid_;
    QString name_;
    QRgb markColour_;
    StepKeeper keep_;
    zelmora::PointMarks marks_;
    // The free data rows, kept up to date with every change of the grid, so that a data click
    // finds its row without a search through the table.
    std::set<int> freeRows_;
    bool unsaved_ = false;
    int batchDepth_ = 0;
    int changedFirst_ = 0;
    int changedLast_ = -1;
};
