// Several series of points in one picture: each series has a grid of its own in the place of
// DataGrid, and while there are two or more a strip of tabs above it shows them, the current
// one selected. With one series the window is the one-table window: the strip is hidden and
// takes no room.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"

#include "platform/TApplication.h"
#include "platform/TStringGrid.h"

#include <QBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QTabBar>

namespace {

// A grid as a new series' table: the header and one empty data row.
void ConfigureSeriesGrid(TStringGrid& grid) {
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetDefaultRowHeight(16);
    grid.SetColWidth(0, 74);
    grid.SetColWidth(1, 76);
    // Cells are addressed column first, then row, so (1, 0) is the header of the second column.
    grid.SetCells(0, 0, QStringLiteral("x"));
    grid.SetCells(1, 0, QStringLiteral("y"));
}

// Empties a grid of a removed series for a new one.
void ClearGrid(TStringGrid& grid) {
    // The header texts and column widths set by ConfigureSeriesGrid stay. Only the rows are cut
    // back to the header and one data row, whose two cells are emptied. The current cell goes to
    // (-1, -1), which is none.
    grid.clearSelection();
    grid.SetRowCount(2);
    grid.SetCells(0, 1, QString());
    grid.SetCells(1, 1, QString());
    grid.setCurrentCell(-1, -1);
}

} // namespace

// The list must exist before the connections are made: the handlers of the tabs and of WireGrid
// reach the grids through it, and its own Changed signal is what runs ShowSeries.
void TDiagramForm::SetUpSeries() {
    ConfigureSeriesGrid(*ui->DataGrid);
    series = std::make_unique<SeriesList>(*ui->DataGrid);
    auto* layout = qobject_cast<QBoxLayout*>(ui->DataGrid->parentWidget()->layout());
    seriesTabs = new QTabBar(ui->DataGrid->parentWidget());
    seriesTabs->setObjectName(QStringLiteral("SeriesTabs"));
    seriesTabs->setDrawBase(false);
    seriesTabs->setExpanding(false);
    seriesTabs->setUsesScrollButtons(true);
    seriesTabs->setFocusPolicy(Qt::NoFocus);
    seriesTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    seriesTabs->hide();
    // Inserting at DataGrid's own index puts the strip directly before it; this needs the grid's
    // parent to have a box layout.
    layout->insertWidget(layout->indexOf(ui->DataGrid), seriesTabs);
    connect(seriesTabs, &QTabBar::currentChanged, this,
            [this](int index) { series->SetCurrent(index); });
    connect(seriesTabs, &QTabBar::tabBarDoubleClicked, this,
            [this](int index) { TApplication::Guarded(this, [&] { RenameSeries(index); }); });
    connect(seriesTabs, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
        ShowSeriesMenu(seriesTabs->mapToGlobal(at), seriesTabs->tabAt(at));
    });
    connect(series.get(), &SeriesList::Changed, this, &TDiagramForm::ShowSeries);
    WireGrid(*ui->DataGrid);
    WireMarksOf(series->Current());
}

// Called once for each grid, when it comes into use for the first time. A spare grid keeps these
// connections, so wiring it again would run each handler twice.
void TDiagramForm::WireGrid(TStringGrid& grid) {
    grid.SetOnDeleteKey([this] { DataGridDeleteKey(); });
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this,
            [this, &grid](const QPoint& at) { ShowSeriesMenu(grid.mapToGlobal(at), -1); });
    // The selected rows' marks stand out, and a click on a row shows its mark.
    connect(&grid, &QTableWidget::itemSelectionChanged, this,
            [this] { ui->PaintBox1->Invalidate(); });
    connect(&grid, &TStringGrid::CurrentRowChanged, this, [this, &grid](int row) {
        // A grid that is not shown can change its row too, as when ClearGrid resets a spare one;
        // that must not scroll the picture.
        if (&grid == &CurrentGrid()) {
            ScrollToMark(row);
        }
    });
}

TStringGrid& TDiagramForm::CurrentGrid() {
    return series->Current().Grid();
}

void TDiagramForm::NewSeries() {
    // Text still being typed belongs to the series that is current now, so it is committed before
    // another one is added.
    CurrentGrid().CommitEdit();
    WireMarksOf(series->Add(TakeGrid()));
}

// Reuses the grid of the series removed last, if there is one, and otherwise builds a grid owned
// by DataGrid's parent. A new grid starts hidden, and ShowSeries shows it once its series is
// current.
TStringGrid& TDiagramForm::TakeGrid() {
    TStringGrid* grid = nullptr;
    if (!spareGrids.empty()) {
        grid = spareGrids.back();
        spareGrids.pop_back();
        ClearGrid(*grid);
    } else {
        auto* layout = qobject_cast<QBoxLayout*>(ui->DataGrid->parentWidget()->layout());
        const int at = layout->indexOf(ui->DataGrid);
        grid = new TStringGrid(ui->DataGrid->parentWidget());
        grid->hide();
        grid->setToolTip(ui->DataGrid->toolTip());
        grid->setToolTipDuration(ui->DataGrid->toolTipDuration());
        layout->insertWidget(at + 1, grid, layout->stretch(at));
        // In the tab order where DataGrid is; only the shown grid takes the focus.
        QWidget::setTabOrder(ui->DataGrid, grid);
        ConfigureSeriesGrid(*grid);
        WireGrid(*grid);
    }
    return *grid;
}

void TDiagramForm::NextSeries() {
    series->SetCurrent((series->CurrentIndex() + 1) % series->Count());
}

void TDiagramForm::PreviousSeries() {
    // Adding the count keeps the left side from going negative, as % would then give -1: with
    // three series, index 0 gives (0 + 3 - 1) % 3 = 2, the last one.
    series->SetCurrent((series->CurrentIndex() + series->Count() - 1) % series->Count());
}

void TDiagramForm::RenameSeries(int index) {
    // A double click on the strip beside the tabs arrives with index -1.
    if (index < 0 || index >= series->Count()) {
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Görbe átnevezése"),
                                               QStringLiteral("A görbe neve:"), QLineEdit::Normal,
                                               series->At(index).Name(), &ok)
                             .trimmed();
    // Cancelling, or a name of nothing but spaces, leaves the old name.
    if (ok && !name.isEmpty()) {
        series->Rename(index, name);
    }
}

void TDiagramForm::RemoveSeries(int index) {
    // The last series is never removed, since CurrentGrid needs one to return.
    if (series->Count() < 2 || index < 0 || index >= series->Count()) {
        return;
    }
    PointTable& table = series->At(index);
    // Committed before the check below, so that a value still in the cell editor counts as
    // unsaved.
    table.Grid().CommitEdit();
    if (table.HasUnsavedPoints() &&
        TApplication::MessageBox(
            this,
            QStringLiteral("A(z) „%1” görbében mentetlen pontok vannak. Biztosan törli?")
                .arg(table.Name()),
            windowTitle(),
            TApplication::MB_YESNO | TApplication::MB_ICONQUESTION) != TApplication::IDYES) {
        return;
    }
    DropSeries(index);
}

// The grid is looked up first, because after Remove the index no longer leads to it. It is hidden
// here because ShowSeries hides only grids of series still in the list.
void TDiagramForm::DropSeries(int index) {
    TStringGrid& grid = series->At(index).Grid();
    grid.hide();
    series->Remove(index);
    spareGrids.push_back(&grid);
}

// An index from 0 up is a tab and offers renaming and removing that series. A negative one, from a
// grid or an empty part of the strip, offers the row commands, which work on the current series.
void TDiagramForm::ShowSeriesMenu(const QPoint& globalPos, int index) {
    // A popup of its own, gone once it closes; it waits for no answer.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto act = [this, menu](const QString& text, std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this,
                [this, handler = std::move(handler)] { TApplication::Guarded(this, handler); });
        return action;
    };
    act(QStringLiteral("Új görbe"), [this] {
        NewSeries();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    if (index < 0) {
        act(QStringLiteral("Kijelölt sorok törlése"), [this] {
            RemoveSelectedRows();
        })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        act(QStringLiteral("Rendezés x szerint"), [this] { SortByXClick(); });
    }
    if (index >= 0) {
        act(QStringLiteral("Átnevezés..."), [this, index] { RenameSeries(index); });
        act(QStringLiteral("Görbe törlése"), [this, index] {
            RemoveSeries(index);
        })->setEnabled(series->Count() > 1);
    }
    menu->popup(globalPos);
}

void TDiagramForm::ShowSeries() {
    const int count = series->Count();
    const int current = series->CurrentIndex();
    {
        // Adding, removing or selecting tabs would otherwise emit currentChanged and switch the
        // series while the strip is only half updated.
        const QSignalBlocker quiet(seriesTabs);
        // Tabs are not tied to particular series: the strip is only brought to the right length at
        // its end, then each tab is relabelled. Removing the first of three series drops the third
        // tab and renames the other two.
        while (seriesTabs->count() > count) {
            seriesTabs->removeTab(seriesTabs->count() - 1);
        }
        while (seriesTabs->count() < count) {
            seriesTabs->addTab(QString());
        }
        for (int i = 0; i < count; ++i) {
            seriesTabs->setTabText(i, series->At(i).Name());
            seriesTabs->setTabTextColor(i, QColor(series->At(i).MarkColour()));
        }
        seriesTabs->setCurrentIndex(current);
    }
    seriesTabs->setVisible(count > 1);
    // The table takes the strip's room at once, not at the next layout pass.
    TStringGrid& shown = CurrentGrid();
    bool focused = false;
    for (int i = 0; i < count; ++i) {
        TStringGrid& grid = series->At(i).Grid();
        if (&grid != &shown && grid.isVisible()) {
            // Noted before hiding, since a hidden widget loses the focus. It passes to the shown
            // grid only if another table had it, so focus elsewhere in the window stays put.
            focused = focused || grid.hasFocus();
            grid.CommitEdit();
            grid.hide();
        }
    }
    shown.show();
    if (focused) {
        shown.setFocus();
    }
    ui->DataGrid->parentWidget()->layout()->activate();
    ui->PaintBox1->Invalidate();
}
