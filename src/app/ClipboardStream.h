#pragma once

#include "core/BiffSheet.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class PointTable;
class TClipboard;

// A BIFF2 worksheet built in memory for one copy to the clipboard, where spreadsheet programs
// paste it as cells. One object serves one copy: construct, call CopyGrid or CopyVector, destroy.
class TClipboardStream {
public:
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

    // The number a cell's 8-bit text stands for (zelmora::TextToNumber).
    static double TextToNumber(const std::string& text);

    // Copies the point table as the sheet's cells (BiffSheet::WriteTable); tells the user when
    // some rows did not fit.
    void CopyGrid(const PointTable& table);
    // Copies the values as one row of number cells.
    bool CopyVector(const std::vector<double>& values);

    const std::vector<std::uint8_t>& Bytes() const { return stream.Bytes(); }

private:
    zelmora::BiffSheet stream;
};
