/*
 * Performs writes on the grid and logs what is needed to reverse or repeat them. The log is a list
 * of writes plus one byte string holding their texts, each as a length and UTF-8 bytes; a write's
 * texts begin where the previous write's textsEnd lies. Undo walks the list backwards and Redo
 * forwards, so each expects the grid as the other left it.
 */
#include "TableStep.h"

#include "platform/TStringGrid.h"

TableStep::TableStep(TStringGrid& grid) : grid_(grid) {}

void TableStep::AppendText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    auto length = static_cast<std::uint32_t>(utf8.size());
    // Seven bits per byte, lowest first, the high bit meaning more follow: length 300 is stored as
    // 0xAC 0x02.
    while (length >= 0x80) {
        texts_ += static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    texts_ += static_cast<char>(length);
    texts_.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Moves at past the text, so repeated calls read consecutive texts.
QString TableStep::TextAt(std::uint32_t& at) const {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(texts_[at++]);
        length |= std::uint32_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    const QString text = QString::fromUtf8(texts_.data() + at, static_cast<qsizetype>(length));
    at += length;
    return text;
}

void TableStep::SetCells(int col, int row, const QString& text) {
    const QString before = grid_.Cells(col, row);
    if (before == text) {
        return;
    }
    grid_.SetCells(col, row, text);
    AppendText(before);
    AppendText(text);
    writes_.push_back({col, row, 0, 0, static_cast<std::uint32_t>(texts_.size())});
}

void TableStep::SetRowCount(int count) {
    const int before = grid_.RowCount();
    if (count == before) {
        return;
    }
    const int columns = grid_.ColCount();
    // The rows about to go are saved while the grid still has them; growing stores no texts.
    if (count < before) {
        for (int row = count; row < before; ++row) {
            for (int col = 0; col < columns; ++col) {
                AppendText(grid_.Cells(col, row));
            }
        }
        // The texts of a long erase stay with the step for the whole undo history.
        texts_.shrink_to_fit();
    }
    grid_.SetRowCount(count);
    writes_.push_back(
        {kRowCount, before, count, columns, static_cast<std::uint32_t>(texts_.size())});
}

void TableStep::Undo() const {
    for (auto write = writes_.rbegin(); write != writes_.rend(); ++write) {
        const auto earlier = std::next(write);
        Restore(*write, earlier == writes_.rend() ? 0 : earlier->textsEnd);
    }
}

void TableStep::Restore(const Write& write, std::uint32_t textsBegin) const {
    std::uint32_t at = textsBegin;
    if (write.col != kRowCount) {
        grid_.SetCells(write.col, write.row, TextAt(at));
        return;
    }
    // For a row count write, row holds the old count and count the new one. After growth the text
    // range is empty and the loop does not run; after shrinking it refills rows from count on.
    grid_.SetRowCount(write.row);
    for (int row = write.count; at < write.textsEnd; ++row) {
        for (int col = 0; col < write.columns; ++col) {
            const QString text = TextAt(at);
            if (!text.isEmpty()) {
                grid_.SetCells(col, row, text);
            }
        }
    }
}

void TableStep::Redo() const {
    std::uint32_t at = 0;
    for (const Write& write : writes_) {
        if (write.col == kRowCount) {
            grid_.SetRowCount(write.count);
        } else {
            // The old text comes first and is read only to step over it.
            TextAt(at);
            grid_.SetCells(write.col, write.row, TextAt(at));
        }
        // Also skips the removed rows' texts, which Redo does not need.
        at = write.textsEnd;
    }
}
