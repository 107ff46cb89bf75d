#pragma once

#include "core/CellReader.h"

#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TStringGrid;
class TableStep;

// A point in diagram units, as a data click finds it.
struct TablePoint {
    float x = 0;
    float y = 0;
};

// The point table. Its texts live in the grid DataGrid: row 0 is the header "x", "y", the data
// rows follow from row 1, and a data row is free while its x text is empty. Every change to the
// table goes through here as one undo step, a text typed into a cell too once its edit is
// committed (the cell editor has its own undo while it is open). The table counts as unsaved from
// any change until a successful save.
class PointTable : public QObject {
    Q_OBJECT
public:
    // The undo steps kept; the oldest goes when a new one comes.
    static constexpr std::size_t kUndoLimit = 1000;

    explicit PointTable(TStringGrid& grid);
    ~PointTable() override;

    int RowCount() const;
    int ColCount() const;
    const TStringGrid& Grid() const { return grid_; }

    // Writes the point's texts (FormatValue with the user's decimal separator) into the first
    // free data row, adding one row at the end when none is free: one undo step.
    void AddPoint(TablePoint point);
    // The same for each point in turn, all of them one undo step.
    void AddPoints(const std::vector<TablePoint>& points);
    // Back to the header and one empty data row: one undo step.
    void Erase();
    // Empties the selected cells: one undo step.
    void DeleteSelectedCells();
    // Take back the last step that is done, or make the last one taken back again; nothing when
    // there is none.
    void Undo();
    void Redo();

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
    // The undo history, oldest first; the first done_ of them are done, the rest taken back.
    std::deque<std::unique_ptr<TableStep>> steps_;
    std::size_t done_ = 0;
    // The free data rows, kept up to date with every change of the grid, so that a data click
    // finds its row without a search through the table.
    std::set<int> freeRows_;
    bool unsaved_ = false;
    int batchDepth_ = 0;
    int changedFirst_ = 0;
    int changedLast_ = -1;
};
