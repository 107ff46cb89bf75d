/*
 * Lays a grid with a header as row 0 over a QTableWidget, whose model holds the data rows only, so
 * row numbers shift by one wherever the two meet. Typed text goes from the cell editor through the
 * delegate to onCellTyped_ or, without a handler, into the model. Model changes, whether typed or
 * made by the program, come back out as RowsChanged. Copy and Delete are handled here only while
 * no cell is being edited.
 */
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The cell editor's delegate, which hands the committed text to `typed` (false: not taken) before
// it would write it into the model itself.
class TypedTextDelegate : public QStyledItemDelegate {
public:
    TypedTextDelegate(QObject* parent,
                      std::function<bool(const QModelIndex&, const QString&)> typed)
        : QStyledItemDelegate(parent), typed_(std::move(typed)) {}

    // When typed_ answers true the model is left alone, so the cell keeps its old text unless the
    // handler writes the new one.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The user property is the one Qt marks as an editor's value, so the text is read without
        // knowing the editor's class.
        const QByteArray property = editor->metaObject()->userProperty().name();
        if (!typed_(index, editor->property(property.constData()).toString())) {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    std::function<bool(const QModelIndex&, const QString&)> typed_;
};

} // namespace

// One data row and two columns to start with, so RowCount is 2 with the header.
TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(1, 2, parent) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab belongs to the window's tab order, not to the walk from cell to cell.
    setTabKeyNavigation(false);
    // The view does not own its delegate; the parent given here does. The handler is looked up at
    // each commit, so it may be set or replaced after construction.
    setItemDelegate(
        new TypedTextDelegate(this, [this](const QModelIndex& index, const QString& text) {
            if (!onCellTyped_) {
                return false;
            }
            onCellTyped_(index.column(), index.row() + 1, text);
            return true;
        }));
    // SetCells writes to a header item without checking for one, so each column must have its item
    // from the start.
    for (int col = 0; col < columnCount(); ++col) {
        setHorizontalHeaderItem(col, new QTableWidgetItem());
    }
    // The model numbers the data rows from 0.
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                emit RowsChanged(first.row() + 1, last.row() + 1);
            });
    // Shrinking from 10 data rows to 7 removes model rows 7 to 9 and reports rows 8 to 10, while
    // RowCount is already 8.
    auto rowsAddedOrRemoved = [this](const QModelIndex&, int first, int last) {
        emit RowsChanged(first + 1, last + 1);
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, rowsAddedOrRemoved);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, rowsAddedOrRemoved);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int currentRow, int, int previousRow) {
                // Moves within a row are not reported. Without a current cell Qt gives row -1,
                // which becomes 0.
                if (currentRow != previousRow) {
                    emit CurrentRowChanged(currentRow + 1);
                }
            });
}

// Takes a data row, from 1 on; null for a cell that has never been written.
QTableWidgetItem* TStringGrid::DataItem(int col, int row) const {
    return item(row - 1, col);
}

QString TStringGrid::Cells(int col, int row) const {
    if (row == 0) {
        const QTableWidgetItem* header = horizontalHeaderItem(col);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* cell = DataItem(col, row);
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    if (row == 0) {
        horizontalHeaderItem(col)->setText(text);
        return;
    }
    // Empty text creates no item, since a missing one already reads as empty. An existing item is
    // kept and its text emptied.
    if (QTableWidgetItem* cell = DataItem(col, row)) {
        cell->setText(text);
    } else if (!text.isEmpty()) {
        setItem(row - 1, col, new QTableWidgetItem(text));
    }
}

void TStringGrid::SetRowCount(int count) {
    // A count of 10 gives 9 model rows; 0, 1 or a negative count still gives one.
    setRowCount(std::max(count, 2) - 1);
}

void TStringGrid::SetColCount(int count) {
    const int before = columnCount();
    setColumnCount(count);
    // Only added columns get new header items, so existing titles stay; when the count shrinks the
    // loop does not run.
    for (int col = before; col < count; ++col) {
        setHorizontalHeaderItem(col, new QTableWidgetItem());
    }
}

void TStringGrid::SetDefaultRowHeight(int height) {
    // The header's minimum would hold rows above a smaller height, so it is lowered first;
    // std::min never raises it.
    verticalHeader()->setMinimumSectionSize(
        std::min(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

QString TStringGrid::SelectionAsText() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) {
        return QString();
    }
    // Only the first range is copied. A block of two rows by two columns gives four texts, two
    // tabs and two newlines.
    const QTableWidgetSelectionRange& range = ranges.first();
    QString text;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
            if (c > range.leftColumn()) {
                text += QLatin1Char('\t');
            }
            text += Cells(c, r + 1);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QList<QPoint> TStringGrid::SelectedCells() const {
    QList<QPoint> cells;
    for (const QTableWidgetItem* cell : selectedItems()) {
        cells.append(QPoint(cell->column(), cell->row() + 1));
    }
    return cells;
}

// Goes by selection ranges rather than items, so rows whose selected cells were never written
// count too. Model rows 0 to 2 become the run 1 to 3.
QList<TStringGrid::RowSpan> TStringGrid::SelectedRows() const {
    QList<RowSpan> rows;
    for (const QTableWidgetSelectionRange& range : selectedRanges()) {
        rows.append({range.topRow() + 1, range.bottomRow() + 1});
    }
    return rows;
}

// Writes straight to the cells, so onCellTyped_ is not called. SelectedCells returns a list of its
// own, which the writes cannot disturb.
void TStringGrid::ClearSelectedCells() {
    for (const QPoint& cell : SelectedCells()) {
        SetCells(cell.x(), cell.y(), QString());
    }
}

void TStringGrid::CommitEdit() {
    if (state() != QAbstractItemView::EditingState) {
        return;
    }
    QWidget* editor = focusWidget();
    // The focus may be on the grid itself or nowhere; only a widget inside the grid is taken for
    // the editor.
    if (editor != nullptr && editor != this && isAncestorOf(editor)) {
        // Committing comes before closing, because the delegate reads the text from the editor.
        // Any onCellTyped_ handler has run by the time this returns.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The cell editor ends with "edit the next (previous) cell" on Tab (Shift+Tab), whatever the
// tab navigation: the typed text is kept and the focus goes on to the neighbouring control.
void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    // NoHint keeps the base class from opening the neighbouring cell. The editor is closed before
    // the focus moves on, forwards for Tab and backwards for Shift+Tab.
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(SelectionAsText());
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            // A handler replaces the clearing altogether; it has to call ClearSelectedCells itself
            // if the cells are to be emptied as well.
            if (onDeleteKey_) {
                onDeleteKey_();
            } else {
                ClearSelectedCells();
            }
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}
