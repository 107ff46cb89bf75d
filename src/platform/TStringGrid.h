#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QTableWidget>
#include <functional>

// A text grid whose row 0 is the fixed header row (shown as the column headers) and whose rows
// from 1 on are editable data rows. Cells(col, row) and RowCount count the header row.
// Besides editing in place it clears the selected cells with Delete and copies them as
// tab-separated text with Ctrl+C. Tab and Shift+Tab leave the grid for the next or previous
// control, committing a cell edit first; the arrow keys move between the cells.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    int RowCount() const { return rowCount() + 1; }
    // Rows are added or removed at the end; never fewer than the header and one data row.
    void SetRowCount(int count);
    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    void SetDefaultRowHeight(int height);

    // The selected cells as text: cells of a row joined by tabs, rows ended by newlines.
    QString SelectionAsText() const;
    // The selected cells as (col, row) in Cells' numbering; cells never written, which are empty,
    // may be left out.
    QList<QPoint> SelectedCells() const;
    void ClearSelectedCells();
    // The data rows holding a selected cell, as runs of rows from first to last, in Cells'
    // numbering.
    struct RowSpan {
        int first;
        int last;
    };
    QList<RowSpan> SelectedRows() const;
    // Ends a cell edit in progress, keeping what was typed, as leaving the cell would.
    void CommitEdit();
    // What the Delete key does outside editing; without a handler, ClearSelectedCells.
    void SetOnDeleteKey(std::function<void()> handler) { onDeleteKey_ = std::move(handler); }
    // What a committed cell edit does with the text typed, in Cells' numbering; without a
    // handler, the text goes into the cell.
    void SetOnCellTyped(std::function<void(int col, int row, const QString& text)> handler) {
        onCellTyped_ = std::move(handler);
    }

signals:
    // Data rows firstRow..lastRow changed: a cell's text there changed (by the program or by the
    // user), or the rows were added or removed at the end. Rows at or past RowCount are gone.
    void RowsChanged(int firstRow, int lastRow);
    // The current cell moved to another row, in Cells' numbering (0 when there is no current
    // cell).
    void CurrentRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QTableWidgetItem* DataItem(int col, int row) const;

    std::function<void()> onDeleteKey_;
    std::function<void(int col, int row, const QString& text)> onCellTyped_;
};
