#pragma once

#include "PointTable.h"

#include "core/SeriesSheet.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TStringGrid;
class TableStep;

// The series of points the window holds: their point tables in order, one undo history for all
// of them, and which one is current (the one clicks, typing, the exports and the fit act on).
// There is always at least one. An undo or redo first makes the series it changes the current
// one.
class SeriesList : public QObject {
    Q_OBJECT
public:
    // The undo steps kept; the oldest goes when a new one comes.
    static constexpr std::size_t kUndoLimit = 1000;
    // The marks' colours, series by series (the ninth takes the first again).
    static const std::vector<QRgb>& MarkColours();

    // The first series lives in grid.
    explicit SeriesList(TStringGrid& first);
    ~SeriesList() override;

    int Count() const { return static_cast<int>(tables_.size()); }
    PointTable& At(int index) { return *tables_[static_cast<std::size_t>(index)]; }
    const PointTable& At(int index) const { return *tables_[static_cast<std::size_t>(index)]; }
    int CurrentIndex() const { return current_; }
    PointTable& Current() { return At(current_); }
    const PointTable& Current() const { return At(current_); }
    int IndexOf(const PointTable& table) const;

    // A new series at the end, living in grid, named "<n>. görbe" for the smallest n no series
    // is named for; it becomes the current one.
    PointTable& Add(TStringGrid& grid);
    // Removes the series with its undo steps; the one before it (or the new first) becomes the
    // current one if it was. The last series is never removed.
    void Remove(int index);
    void SetCurrent(int index);
    void Rename(int index, const QString& name);
    // Every series gives way to the named ones living in these grids (at least one), which already
    // hold their cells; index is made the current one, and the undo history starts again. Returns
    // the grids of the series gone.
    std::vector<TStringGrid*> Replace(const std::vector<std::pair<TStringGrid*, QString>>& grids,
                                      int current);

    // Take back the last step that is done, or make the last one taken back again, in whichever
    // series it changed; nothing when there is none.
    void Undo();
    void Redo();

    // True when any series holds points not saved since its last change.
    bool HasUnsavedPoints() const;
    // Every series side by side as 8-bit texts (zelmora::SideBySide), named as its tab is; valid
    // while the series are.
    zelmora::CellTable SideBySide() const;

signals:
    // The series added, removed, renamed or made current: the window shows the list anew.
    void Changed();

private:
    void AddTable(TStringGrid& grid, const QString& name);
    void Keep(PointTable& table, std::unique_ptr<TableStep> step);

    struct Step {
        PointTable* table;
        std::unique_ptr<TableStep> step;
    };

    std::vector<std::unique_ptr<PointTable>> tables_;
    int current_ = 0;
    // The undo history, oldest first; the first done_ of them are done, the rest taken back.
    std::deque<Step> steps_;
    std::size_t done_ = 0;
};
