#pragma once

#include <QString>
#include <QUndoStack>
#include <functional>

class TStringGrid;

// Undo and redo of the program's changes to the point table (data clicks, the Delete key, erasing).
// Each step keeps the row counts before and after the change and the texts of the data cells it
// changed, before and after; undoing it brings back the row count and those texts as they were.
// Typing in a cell is not a step of its own (the cell editor has its own undo while it is open).
class TableUndo {
public:
    explicit TableUndo(TStringGrid& grid);
    ~TableUndo();

    // Runs change on the table and records what it changed as one step named text; a change that
    // changes nothing records nothing.
    void Record(const QString& text, const std::function<void()>& change);
    void Undo() { stack_.undo(); }
    void Redo() { stack_.redo(); }

private:
    TStringGrid& grid_;
    QUndoStack stack_;
};
