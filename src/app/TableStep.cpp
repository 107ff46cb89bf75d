#include "TableStep.h"

#include "platform/TStringGrid.h"

#include <algorithm>

TableStep::TableStep(TStringGrid& grid, const QString& text) : QUndoCommand(text), grid_(grid) {}

TableStep::~TableStep() = default;

void TableStep::SetCells(int col, int row, const QString& text) {
    QString before = grid_.Cells(col, row);
    if (before == text) {
        return;
    }
    grid_.SetCells(col, row, text);
    changes_.emplace_back(CellChange{col, row, std::move(before), text});
}

void TableStep::SetRowCount(int count) {
    // The header row stays whatever the count.
    RowCountChange change{grid_.RowCount(), 0, grid_.ColCount(), std::max(count, 1), {}, {}};
    for (int row = change.firstRemoved; row < change.before; ++row) {
        for (int col = 0; col < change.columns; ++col) {
            change.removedTexts += grid_.Cells(col, row).toStdString();
            change.removedEnds.push_back(static_cast<std::uint32_t>(change.removedTexts.size()));
        }
    }
    grid_.SetRowCount(count);
    change.after = grid_.RowCount();
    if (change.after != change.before) {
        changes_.emplace_back(std::move(change));
    }
}

void TableStep::undo() {
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        if (const auto* cell = std::get_if<CellChange>(&*change)) {
            grid_.SetCells(cell->col, cell->row, cell->before);
        } else {
            Undo(std::get<RowCountChange>(*change));
        }
    }
}

void TableStep::Undo(const RowCountChange& change) {
    grid_.SetRowCount(change.before);
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < change.removedEnds.size(); ++i) {
        const std::uint32_t end = change.removedEnds[i];
        if (end > start) {
            const int cell = static_cast<int>(i);
            grid_.SetCells(cell % change.columns, change.firstRemoved + cell / change.columns,
                           QString::fromUtf8(change.removedTexts.data() + start, end - start));
        }
        start = end;
    }
}

void TableStep::redo() {
    if (!done_) {
        done_ = true;
        return;
    }
    for (const auto& change : changes_) {
        if (const auto* cell = std::get_if<CellChange>(&change)) {
            grid_.SetCells(cell->col, cell->row, cell->after);
        } else {
            grid_.SetRowCount(std::get<RowCountChange>(change).after);
        }
    }
}
