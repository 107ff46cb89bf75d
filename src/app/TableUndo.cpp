#include "TableUndo.h"

#include "platform/TStringGrid.h"

#include <QUndoCommand>
#include <algorithm>
#include <vector>

namespace {

// The data rows (from row 1) of the table, as texts.
struct TableState {
    int rowCount = 2;
    std::vector<QStringList> rows;

    QString Text(int col, int row) const {
        const std::size_t index = std::size_t(row - 1);
        return index < rows.size() && col < rows[index].size() ? rows[index].at(col) : QString();
    }
};

TableState Snapshot(const TStringGrid& grid) {
    TableState state;
    state.rowCount = grid.RowCount();
    for (int row = 1; row < grid.RowCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < grid.ColCount(); ++col) {
            texts << grid.Cells(col, row);
        }
        state.rows.push_back(texts);
    }
    return state;
}

struct CellChange {
    int col;
    int row;
    QString before;
    QString after;
};

class TableChange : public QUndoCommand {
public:
    TableChange(TStringGrid& grid, const QString& text, const TableState& before,
                const TableState& after)
        : QUndoCommand(text), grid_(grid), rowsBefore_(before.rowCount),
          rowsAfter_(after.rowCount) {
        // Rows that exist on one side only compare with empty texts on the other.
        const int rows = std::max(rowsBefore_, rowsAfter_);
        for (int row = 1; row < rows; ++row) {
            for (int col = 0; col < grid.ColCount(); ++col) {
                QString was = before.Text(col, row);
                QString is = after.Text(col, row);
                if (was != is) {
                    cells_.push_back({col, row, std::move(was), std::move(is)});
                }
            }
        }
    }

    bool Empty() const { return cells_.empty() && rowsBefore_ == rowsAfter_; }

    void undo() override { Apply(rowsBefore_, &CellChange::before); }
    // The change has been made when the step is recorded; only a redo after an undo makes it.
    void redo() override {
        if (done_) {
            Apply(rowsAfter_, &CellChange::after);
        }
        done_ = true;
    }

private:
    void Apply(int rowCount, QString CellChange::*text) {
        // Every row a cell of the step lies in exists while the texts are written; rows beyond
        // the target count go afterwards.
        grid_.SetRowCount(std::max(rowsBefore_, rowsAfter_));
        for (const CellChange& cell : cells_) {
            grid_.SetCells(cell.col, cell.row, cell.*text);
        }
        grid_.SetRowCount(rowCount);
    }

    TStringGrid& grid_;
    int rowsBefore_;
    int rowsAfter_;
    std::vector<CellChange> cells_;
    bool done_ = false;
};

} // namespace

TableUndo::TableUndo(TStringGrid& grid) : grid_(grid) {}

TableUndo::~TableUndo() = default;

void TableUndo::Record(const QString& text, const std::function<void()>& change) {
    const TableState before = Snapshot(grid_);
    change();
    auto step = std::make_unique<TableChange>(grid_, text, before, Snapshot(grid_));
    if (!step->Empty()) {
        stack_.push(step.release());
    }
}
