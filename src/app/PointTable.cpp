/*
 * Keeps one series of points in a grid and turns every edit into an undo step. The editing methods
 * pass their writes to Record, which runs them through a TableStep and hands the step to the
 * keeper. The grid reports the rows written to GridRowsChanged, which updates the free rows and
 * the unsaved flag. While a Batch lives, those reports are merged into one range, sent as a single
 * RowsChanged when the outermost Batch ends. Replay runs a kept step again under a Batch, but
 * without recording it.
 */
#include "PointTable.h"

#include "TableStep.h"

#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "core/RowOrder.h"
#include "platform/Locale.h"
#include "platform/TStringGrid.h"

#include <algorithm>
#include <memory>
#include <utility>

// Batches may nest: the depth is counted, and only the end of the outermost one sends the signal.
// A range whose first row is past its last, as 0 and -1, means that nothing changed.
class PointTable::Batch {
public:
    explicit Batch(PointTable& table) : table_(table) { ++table_.batchDepth_; }
    ~Batch() {
        if (--table_.batchDepth_ == 0 && table_.changedFirst_ <= table_.changedLast_) {
            const int first = table_.changedFirst_;
            const int last = table_.changedLast_;
            // The range is emptied before the signal goes out, so that a listener that changes the
            // table starts a new range instead of adding to the one being told.
            table_.changedFirst_ = 0;
            table_.changedLast_ = -1;
            emit table_.RowsChanged(first, last);
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    PointTable& table_;
};

PointTable::PointTable(TStringGrid& grid, QString name, QRgb markColour, StepKeeper keep)
    : grid_(grid), name_(std::move(name)), markColour_(markColour), keep_(std::move(keep)) {
    // The grid may already hold points, so the free rows are read from it once; after this
    // GridRowsChanged keeps them up to date.
    for (int row = 1; row < grid_.RowCount(); ++row) {
        if (grid_.Cells(0, row).isEmpty()) {
            freeRows_.insert(row);
        }
    }
    connect(&grid_, &TStringGrid::RowsChanged, this, &PointTable::GridRowsChanged);
    // A typed text is a change like any other: undo takes it back, and it ends what could be
    // redone, which would otherwise write over it.
    grid_.SetOnCellTyped([this](int col, int row, const QString& text) {
        Record([&](TableStep& step) { step.SetCells(col, row, text); });
    });
}

PointTable::~PointTable() {
    // The grid outlives the table (it may serve another series later): it must not call back.
    grid_.SetOnCellTyped({});
}

int PointTable::RowCount() const {
    return grid_.RowCount();
}

int PointTable::ColCount() const {
    return grid_.ColCount();
}

void PointTable::GridRowsChanged(int firstRow, int lastRow) {
    unsaved_ = true;
    const int rowCount = grid_.RowCount();
    // Rows at or past the new end are gone and must not be offered as free.
    freeRows_.erase(freeRows_.lower_bound(rowCount), freeRows_.end());
    // The reported range may reach past the end when rows were removed, so it is cut to the rows
    // that exist.
    for (int row = firstRow; row <= std::min(lastRow, rowCount - 1); ++row) {
        if (grid_.Cells(0, row).isEmpty()) {
            freeRows_.insert(row);
        } else {
            freeRows_.erase(row);
        }
    }
    if (batchDepth_ == 0) {
        emit RowsChanged(firstRow, lastRow);
        return;
    }
    if (changedFirst_ > changedLast_) {
        changedFirst_ = firstRow;
        changedLast_ = lastRow;
    } else {
        // The merged range also covers unchanged rows in between: rows 2..3 and then 7..7 are told
        // as 2..7.
        changedFirst_ = std::min(changedFirst_, firstRow);
        changedLast_ = std::max(changedLast_, lastRow);
    }
}

// The set is ordered, so its first element is the topmost free row.
int PointTable::FirstFreeRow() const {
    return freeRows_.empty() ? grid_.RowCount() : *freeRows_.begin();
}

// The Batch is made first and so ends last: by the time listeners hear of the change, its step is
// already with the keeper. A change that wrote nothing leaves no step, so undo has no empty stops.
void PointTable::Record(const std::function<void(TableStep&)>& change) {
    const Batch batch(*this);
    auto step = std::make_unique<TableStep>(grid_);
    change(*step);
    if (!step->Empty()) {
        keep_(*this, std::move(step));
    }
}

void PointTable::AddPoint(TablePoint point) {
    AddPoints({point});
}

void PointTable::AddPoints(const std::vector<TablePoint>& points) {
    const char separator = platform::DecimalSeparator();
    Record([&](TableStep& step) {
        for (const TablePoint& point : points) {
            // Looked up anew for each point, because writing the x text takes the row out of the
            // free ones. With only row 1 free in a grid of 2 rows, three points go to rows 1, 2
            // and 3, and the grid grows to 4 rows.
            const int row = FirstFreeRow();
            if (row == grid_.RowCount()) {
                step.SetRowCount(row + 1);
            }
            step.SetCells(0, row, QString::fromLatin1(zelmora::FormatValue(point.x, separator)));
            step.SetCells(1, row, QString::fromLatin1(zelmora::FormatValue(point.y, separator)));
        }
    });
}

void PointTable::SetPoint(int row, TablePoint point) {
    const char separator = platform::DecimalSeparator();
    Record([&](TableStep& step) {
        step.SetCells(0, row, QString::fromLatin1(zelmora::FormatValue(point.x, separator)));
        step.SetCells(1, row, QString::fromLatin1(zelmora::FormatValue(point.y, separator)));
    });
}

void PointTable::RemoveSelectedRows() {
    const QList<TStringGrid::RowSpan> spans = grid_.SelectedRows();
    if (spans.isEmpty()) {
        return;
    }
    // Marked by row number, header included, so that the index is the grid's row.
    std::vector<bool> gone(static_cast<std::size_t>(grid_.RowCount()), false);
    for (const TStringGrid::RowSpan& span : spans) {
        for (int row = span.first; row <= span.last; ++row) {
            gone[static_cast<std::size_t>(row)] = true;
        }
    }
    grid_.clearSelection();
    Record([&](TableStep& step) {
        // Each kept row moves up to the first row not yet refilled.
        int to = static_cast<int>(std::find(gone.begin(), gone.end(), true) - gone.begin());
        // With 6 rows and rows 2 and 4 marked, row 3 moves to 2 and row 5 to 3, and the grid is
        // cut to 4 rows. Moving upwards from the top never writes over a row still to be read,
        // since the target is never below the source.
        for (int from = to; from < grid_.RowCount(); ++from) {
            if (gone[static_cast<std::size_t>(from)]) {
                continue;
            }
            if (to != from) {
                step.SetCells(0, to, grid_.Cells(0, from));
                step.SetCells(1, to, grid_.Cells(1, from));
            }
            ++to;
        }
        // Only the header is left when every data row went; row 1 is then emptied and kept.
        if (to == 1) {
            step.SetCells(0, 1, QString());
            step.SetCells(1, 1, QString());
            to = 2;
        }
        step.SetRowCount(to);
    });
}

void PointTable::Erase() {
    Record([](TableStep& step) {
        // Cut first, so that only row 1 is left to empty.
        step.SetRowCount(2);
        step.SetCells(0, 1, QString());
        step.SetCells(1, 1, QString());
    });
}

void PointTable::DeleteSelectedCells() {
    Record([this](TableStep& step) {
        for (const QPoint& cell : grid_.SelectedCells()) {
            // Emptying an x text makes its row free again, so the next added point goes there.
            // With nothing selected the step stays empty and is not kept.
            step.SetCells(cell.x(), cell.y(), QString());
        }
    });
}

void PointTable::SortByX() {
    const std::vector<int> order = zelmora::RowsByX(RowCount(), AnsiCells());
    // Every row's texts as they were, before any row is written over.
    const int columns = ColCount();
    std::vector<QString> before;
    for (int row = 1; row < RowCount(); ++row) {
        for (int col = 0; col < columns; ++col) {
            before.push_back(grid_.Cells(col, row));
        }
    }
    Record([&](TableStep& step) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int row = int(i) + 1;
            for (int col = 0; col < columns; ++col) {
                // The order holds row numbers counted from 1, while the saved texts start with row
                // 1 at index 0: with two columns, the y text of row 3 is at (3 - 1) * 2 + 1 = 5.
                step.SetCells(
                    col, row,
                    before[std::size_t(order[i] - 1) * std::size_t(columns) + std::size_t(col)]);
            }
        }
    });
}

// Goes round Record, since a replayed step is already in the history. The Batch still gathers its
// writes into one signal.
void PointTable::Replay(const TableStep& step, bool forward) {
    const Batch batch(*this);
    if (forward) {
        step.Redo();
    } else {
        step.Undo();
    }
}

// The flag alone is not enough: a table that was changed but holds no text has nothing to lose.
bool PointTable::HasUnsavedPoints() const {
    if (!unsaved_) {
        return false;
    }
    for (int r = 1; r < grid_.RowCount(); ++r) {
        if (!grid_.Cells(0, r).isEmpty() || !grid_.Cells(1, r).isEmpty()) {
            return true;
        }
    }
    return false;
}

// The reader refers to the grid and reads its texts at each call, so it must not outlive the grid
// and sees later edits.
zelmora::CellReader PointTable::AnsiCells() const {
    return [&grid = grid_, codePage = platform::AnsiCodePage()](int col, int row) {
        return platform::ToAnsi(grid.Cells(col, row), codePage);
    };
}

void PointTable::ReadFitPoints(std::vector<float>& fitX, std::vector<float>& fitY) const {
    zelmora::ReadFitPoints(RowCount(), AnsiCells(), fitX, fitY);
}
