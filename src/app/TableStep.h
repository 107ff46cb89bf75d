#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class TStringGrid;

// One change of the point table as an undo step. The change writes the grid through the step,
// which notes what each write replaced: a cell's text before and after, a row count before and
// after with the texts of the rows a smaller count removed. Undo replays the notes backwards with
// the earlier texts, redo forwards with the later ones. A step holds only what its change
// touched, and compactly: a data click costs the same in a table of any length, and an erase of
// a long table keeps its texts in a few bytes a cell.
class TableStep {
public:
    explicit TableStep(TStringGrid& grid);

    void SetCells(int col, int row, const QString& text);
    // count is at least 2: the header and one data row.
    void SetRowCount(int count);
    // True when no write changed anything.
    bool Empty() const { return writes_.empty(); }

    void Undo() const;
    void Redo() const;

private:
    static constexpr std::int32_t kRowCount = -1;

    // A cell write (col, row) or, with col kRowCount, a change of the row count from row to
    // count. Its texts are in texts_ up to textsEnd, from where the write before ends: for a cell
    // its text before and after, for a smaller row count the texts of the removed rows' cells,
    // row by row.
    struct Write {
        std::int32_t col;
        std::int32_t row;
        std::int32_t count;
        std::int32_t columns;
        std::uint32_t textsEnd;
    };

    void AppendText(const QString& text);
    // The text at `at` in texts_; moves `at` behind it.
    QString TextAt(std::uint32_t& at) const;
    void Restore(const Write& write, std::uint32_t textsBegin) const;

    TStringGrid& grid_;
    std::vector<Write> writes_;
    // Every text as its UTF-8 length (7 bits a byte, low bits first, the high bit marking that
    // more follow) and its UTF-8 bytes.
    std::string texts_;
};
