/*
 * Owns the point tables of the window and the one undo history they share. Each table gets a
 * callback to Keep, which appends its finished steps to the history. Undo and Redo move the border
 * between done and undone steps, make the step's table current and let it replay the step. Steps
 * point to their tables without owning them, so Remove and Replace drop a table's steps before the
 * table itself.
 */
#include "SeriesList.h"

#include "TableStep.h"

#include "platform/Locale.h"

#include <QColor>
#include <algorithm>

namespace {

QString SeriesName(int number) {
    return QStringLiteral("%1. görbe").arg(number);
}

} // namespace

const std::vector<QRgb>& SeriesList::MarkColours() {
    // Apart from one another, from the fit's red and from the selected rows' orange; each drawn on
    // the marks' white outline, so dark ones show on black too.
    static const std::vector<QRgb> colours = {
        qRgb(220, 0, 220), qRgb(0, 90, 255),  qRgb(0, 160, 0),   qRgb(0, 180, 190),
        qRgb(150, 80, 0),  qRgb(110, 0, 180), qRgb(128, 128, 0), qRgb(200, 160, 0),
    };
    return colours;
}

SeriesList::SeriesList(TStringGrid& first) {
    Add(first);
}

// Defined here, where TableStep is a complete type, as destroying the steps needs it.
SeriesList::~SeriesList() = default;

int SeriesList::IndexOf(const PointTable& table) const {
    for (int i = 0; i < Count(); ++i) {
        if (&At(i) == &table) {
            return i;
        }
    }
    return -1;
}

std::vector<TStringGrid*>
SeriesList::Replace(const std::vector<std::pair<TStringGrid*, QString>>& grids, int current) {
    // The grids are noted first, because the tables that know them are about to be destroyed.
    std::vector<TStringGrid*> gone;
    for (const auto& table : tables_) {
        gone.push_back(&table->Grid());
    }
    steps_.clear();
    done_ = 0;
    // The old tables must go before new ones are made: a table's destructor clears its grid's
    // callback for typed cells, which would cut off a new table living in the same grid.
    tables_.clear();
    for (const auto& [grid, name] : grids) {
        AddTable(*grid, name);
    }
    // Needs at least one table, or the upper bound would lie below the lower one.
    current_ = std::clamp(current, 0, Count() - 1);
    emit Changed();
    return gone;
}

void SeriesList::AddTable(TStringGrid& grid, const QString& name) {
    const std::vector<QRgb>& colours = MarkColours();
    // The size before the insertion is the new table's index: with 8 colours the ninth table gets
    // 8 % 8 = 0, the first colour.
    tables_.push_back(
        std::make_unique<PointTable>(grid, name, colours[tables_.size() % colours.size()],
                                     [this](PointTable& table, std::unique_ptr<TableStep> step) {
                                         Keep(table, std::move(step));
                                     }));
}

PointTable& SeriesList::Add(TStringGrid& grid) {
    int number = 1;
    // Tries 1, 2, 3 and so on against the present names, so a number freed by a removal or a
    // renaming is used again.
    while (std::any_of(tables_.begin(), tables_.end(),
                       [&](const auto& table) { return table->Name() == SeriesName(number); })) {
        ++number;
    }
    AddTable(grid, SeriesName(number));
    current_ = Count() - 1;
    emit Changed();
    return *tables_.back();
}

void SeriesList::Remove(int index) {
    if (Count() < 2 || index < 0 || index >= Count()) {
        return;
    }
    // Serves only to tell which steps belong to the table.
    const PointTable* gone = &At(index);
    std::deque<Step> kept;
    std::size_t done = 0;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i].table != gone) {
            // Counts the kept steps that are done. With 5 steps, 3 of them done, and the first and
            // last belonging to the removed table, 3 steps stay and 2 are done.
            done += i < done_ ? 1 : 0;
            kept.push_back(std::move(steps_[i]));
        }
    }
    steps_ = std::move(kept);
    done_ = done;
    tables_.erase(tables_.begin() + index);
    // Removing a table ahead of the current one shifts it down, so the index follows: with 2
    // current, removing 0 leaves the same table current at 1. If the first table is both current
    // and removed, 0 stays and names the new first.
    if (current_ >= index && current_ > 0) {
        --current_;
    }
    emit Changed();
}

// The index must be valid. A name is no part of the undo history, so Undo does not bring the old
// one back.
void SeriesList::Rename(int index, const QString& name) {
    At(index).SetName(name);
    emit Changed();
}

void SeriesList::SetCurrent(int index) {
    if (index >= 0 && index < Count() && index != current_) {
        current_ = index;
        emit Changed();
    }
}

void SeriesList::Keep(PointTable& table, std::unique_ptr<TableStep> step) {
    // A new step drops the steps taken back.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    // The change has already been made when its step arrives, so it counts as done, and done_ ends
    // equal to the number of steps.
    steps_.push_back({&table, std::move(step)});
    if (steps_.size() > kUndoLimit) {
        steps_.pop_front();
    }
    done_ = steps_.size();
}

void SeriesList::Undo() {
    if (done_ > 0) {
        // The border moves before the replay. The reference stays good during it, as Replay
        // records no step and so does not alter the history.
        const Step& last = steps_[--done_];
        SetCurrent(IndexOf(*last.table));
        last.table->Replay(*last.step, false);
    }
}

void SeriesList::Redo() {
    if (done_ < steps_.size()) {
        // The step at done_ is the earliest one taken back, so steps are made again in their first
        // order.
        const Step& next = steps_[done_++];
        SetCurrent(IndexOf(*next.table));
        next.table->Replay(*next.step, true);
    }
}

bool SeriesList::HasUnsavedPoints() const {
    return std::any_of(tables_.begin(), tables_.end(),
                       [](const auto& table) { return table->HasUnsavedPoints(); });
}

zelmora::CellTable SeriesList::SideBySide() const {
    const int codePage = platform::AnsiCodePage();
    std::vector<zelmora::SeriesCells> cells;
    cells.reserve(tables_.size());
    for (const auto& table : tables_) {
        // Names are converted now, while cells are read later through each table's reader; the row
        // and column counts are those of this moment.
        cells.push_back({platform::ToAnsi(table->Name(), codePage), table->RowCount(),
                         table->ColCount(), table->AnsiCells()});
    }
    return zelmora::SideBySide(std::move(cells));
}
