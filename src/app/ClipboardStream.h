#pragma once

#include "core/BiffSheet.h"
#include "core/SeriesSheet.h"
#include "core/TableSheet.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PointTable;
class TClipboard;
class QWidget;

// A BIFF2 worksheet built in memory for one copy to the clipboard, where spreadsheet programs
// paste it as cells; beside it, where the platform offers one, the same cells as Gnumeric's
// cell-range document, which that program reads before the worksheet. One object serves one
// copy: construct, call CopyGrid or CopyVector, destroy.
class TClipboardStream {
public:
    void BeginSheet();
    void WriteLabel(const std::string& text);
    // The value is stored widened to a double.
    void WriteNumber(float value);
    void NextColumn();
    void NextRow();
    void EndSheet();

    // Finishes the sheet and puts it on the clipboard under "Biff", and the producer's cells
    // under "Gnumeric" in the same publication; false when a block for them could not be had (the
    // clipboard is then left empty). Throws when the clipboard cannot be taken, leaving its former
    // content.
    bool CopyToClipboard();
    // Hands the stream and one zero byte after it to the clipboard as one block; false when
    // there is nothing to place or no memory for the block.
    bool PlaceOnClipboard(TClipboard& clipboard, const QString& format);

    // Copies the point table's cells (zelmora::TableSheetOf) for as many rows as the sheet
    // takes; tells the user when some rows did not fit.
    void CopyGrid(const PointTable& table);
    // The same for any table of x, y column pairs; the message box goes over window.
    void CopyTable(const zelmora::CellTable& table, QWidget* window);
    // Copies the values as one row of number cells.
    bool CopyVector(const std::vector<double>& values);

    const std::vector<std::uint8_t>& Bytes() const { return stream.Bytes(); }

private:
    // Gnumeric's document of the producer's cells in one block; nothing when no memory can be had
    // for it.
    std::optional<QByteArray> GnumericBlock() const;

    zelmora::BiffSheet stream;
    // What the producer copies; both clipboard targets are written from it.
    zelmora::TableSheet cells;
};
