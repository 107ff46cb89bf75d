#pragma once

#include "core/BiffSheet.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class PointTable;
class TClipboard;
class TStringGrid;

// A BIFF2 worksheet built in memory for one copy to the clipboard, where spreadsheet programs
// paste it as cells. One object serves one copy: construct, call CopyGrid or CopyVector, destroy.
class TClipboardStream {
public:
    // The sheet's row counter and its DIMENSIONS row limit are signed 16-bit, and the header
    // takes row 0: this many data rows fit below it.
    static constexpr int kMaxDataRows = 32766;

    void BeginSheet();
    void WriteLabel(const std::string& text);
    // The value is stored widened to a double.
    void WriteNumber(float value);
    void NextColumn();
    void NextRow();
    void EndSheet();

    // Finishes the sheet and puts it on the clipboard under "Biff"; false when the block for it
    // could not be had (the clipboard is then left empty). Throws when the clipboard cannot be
    // taken, leaving its former content.
    bool CopyToClipboard();
    // Hands the stream and one zero byte after it to the clipboard as one block; false when
    // there is nothing to place or no memory for the block.
    bool PlaceOnClipboard(TClipboard& clipboard, const QString& format);

    static double TextToNumber(const std::string& text);

    // Writes the grid as the sheet, from BeginSheet to the last data row that fits: the header
    // and the x column as labels, the other cells as numbers (empty ones as empty labels).
    // Returns how many data rows did not fit.
    int WriteGrid(const TStringGrid& grid);
    // Copies the whole point table; tells the user when some rows did not fit.
    void CopyGrid(const PointTable& table);
    // Copies the values as one row of number cells.
    bool CopyVector(const std::vector<double>& values);

    const std::vector<std::uint8_t>& Bytes() const { return stream.Bytes(); }

private:
    zelmora::BiffSheet stream;
};
