#include "PointTable.h"

#include "TableUndo.h"

#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "platform/Locale.h"
#include "platform/TStringGrid.h"

#include <algorithm>

class PointTable::Batch {
public:
    explicit Batch(PointTable& table) : table_(table) { ++table_.batchDepth_; }
    ~Batch() {
        if (--table_.batchDepth_ == 0 && table_.changedFirst_ <= table_.changedLast_) {
            const int first = table_.changedFirst_;
            const int last = table_.changedLast_;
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

PointTable::PointTable(TStringGrid& grid) : grid_(grid), undo_(std::make_unique<TableUndo>(grid)) {
    connect(&grid_, &TStringGrid::RowsChanged, this, &PointTable::GridRowsChanged);
}

PointTable::~PointTable() = default;

int PointTable::RowCount() const {
    return grid_.RowCount();
}

int PointTable::ColCount() const {
    return grid_.ColCount();
}

void PointTable::GridRowsChanged(int firstRow, int lastRow) {
    unsaved_ = true;
    if (batchDepth_ == 0) {
        emit RowsChanged(firstRow, lastRow);
        return;
    }
    if (changedFirst_ > changedLast_) {
        changedFirst_ = firstRow;
        changedLast_ = lastRow;
    } else {
        changedFirst_ = std::min(changedFirst_, firstRow);
        changedLast_ = std::max(changedLast_, lastRow);
    }
}

int PointTable::FirstFreeRow() const {
    int i = 1;
    while (i < grid_.RowCount() && !grid_.Cells(0, i).isEmpty()) {
        ++i;
    }
    return i;
}

void PointTable::AddPoint(TablePoint point) {
    AddPoints(QStringLiteral("Pont felvétele"), {point});
}

void PointTable::AddPoints(const QString& stepText, const std::vector<TablePoint>& points) {
    const Batch batch(*this);
    const char separator = DecimalSeparator();
    undo_->Record(stepText, [&] {
        for (const TablePoint& point : points) {
            const int row = FirstFreeRow();
            if (row == grid_.RowCount()) {
                grid_.SetRowCount(row + 1);
            }
            grid_.SetCells(0, row, QString::fromLatin1(zelmora::FormatValue(point.x, separator)));
            grid_.SetCells(1, row, QString::fromLatin1(zelmora::FormatValue(point.y, separator)));
        }
    });
}

void PointTable::Erase() {
    const Batch batch(*this);
    undo_->Record(QStringLiteral("Táblázat törlése"), [this] {
        grid_.SetRowCount(2);
        grid_.SetCells(0, 1, QString());
        grid_.SetCells(1, 1, QString());
    });
}

void PointTable::DeleteSelectedCells() {
    const Batch batch(*this);
    undo_->Record(QStringLiteral("Cellák törlése"), [this] { grid_.ClearSelectedCells(); });
}

void PointTable::Undo() {
    const Batch batch(*this);
    undo_->Undo();
}

void PointTable::Redo() {
    const Batch batch(*this);
    undo_->Redo();
}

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

zelmora::CellReader PointTable::AnsiCells() const {
    return [&grid = grid_, codePage = AnsiCodePage()](int col, int row) {
        return ToAnsi(grid.Cells(col, row), codePage);
    };
}

void PointTable::ReadFitPoints(std::vector<float>& fitX, std::vector<float>& fitY) const {
    zelmora::ReadFitPoints(RowCount(), AnsiCells(), fitX, fitY);
}
