#pragma once

#include <QString>
#include <QUndoCommand>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class TStringGrid;

// One change of the point table as an undo step. The change writes the grid through the step,
// which notes what each write replaced: a cell's text before and after, a row count before and
// after with the texts of the rows a smaller count removed. Undo replays the notes backwards with
// the earlier texts, redo forwards with the later ones. A step holds only what its change
// touched: a data click costs the same in a table of any length.
class TableStep : public QUndoCommand {
public:
    TableStep(TStringGrid& grid, const QString& text);
    ~TableStep() override;

    void SetCells(int col, int row, const QString& text);
    void SetRowCount(int count);
    // True when no write changed anything.
    bool Empty() const { return changes_.empty(); }

    void undo() override;
    // The change has been made when the step is pushed; only a redo after an undo makes it again.
    void redo() override;

private:
    struct CellChange {
        int col;
        int row;
        QString before;
        QString after;
    };
    // The cells of the rows from firstRemoved on, row by row, are kept as UTF-8 one after another
    // with the end of each cell's text: an erase of a long table keeps its texts in a few bytes a
    // cell.
    struct RowCountChange {
        int before;
        int after;
        int columns;
        int firstRemoved;
        std::string removedTexts;
        std::vector<std::uint32_t> removedEnds;
    };

    void Undo(const RowCountChange& change);

    TStringGrid& grid_;
    std::vector<std::variant<CellChange, RowCountChange>> changes_;
    bool done_ = false;
};
