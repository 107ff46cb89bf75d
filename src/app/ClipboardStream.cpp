/*
 * Builds a spreadsheet sheet in memory and publishes it on the clipboard in up to two formats.
 * CopyTable and CopyVector first fill cells, then write the sheet bytes from it and hand over to
 * CopyToClipboard. There the stream becomes the "Biff" block, while the "Gnumeric" document is
 * made afresh from cells, so cells and stream must describe the same data.
 */
#include "ClipboardStream.h"

#include "PointTable.h"

#include "core/GnumericRange.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"
#include "platform/TClipboard.h"
#include "platform/TStringGrid.h"

#include <algorithm>

void TClipboardStream::BeginSheet() {
    stream.BeginSheet();
}

void TClipboardStream::WriteLabel(const std::string& text) {
    stream.WriteLabel(text);
}

void TClipboardStream::WriteNumber(float value) {
    stream.WriteNumber(value);
}

void TClipboardStream::NextColumn() {
    stream.NextColumn();
}

void TClipboardStream::NextRow() {
    stream.NextRow();
}

void TClipboardStream::EndSheet() {
    stream.EndSheet();
}

bool TClipboardStream::CopyToClipboard() {
    TClipboard& clipboard = platform::Clipboard();
    // Stands before the guard: if Open throws, Closer does not exist yet, so neither Close nor
    // Clear runs and the former content stays.
    clipboard.Open();
    // Close must run however the placement ends.
    struct Closer {
        TClipboard& clipboard;
        ~Closer() { clipboard.Close(); }
    } closer{clipboard};
    // Clearing comes before the checks, so each false return below leaves the clipboard empty.
    clipboard.Clear();
    if (stream.Bytes().empty()) {
        return false;
    }
    // CopyVector leaves its sheet unended; it must be ended before PlaceOnClipboard copies the
    // bytes out.
    EndSheet();
    const QString gnumeric = QStringLiteral("Gnumeric");
    std::optional<QByteArray> document;
    // Without a target for this format, document stays empty and the copy goes on with "Biff"
    // alone; only a failed allocation ends it.
    if (!TClipboard::MimeTypes(gnumeric).isEmpty()) {
        // Had before the sheet is placed, so that the clipboard gets both targets or neither.
        document = GnumericBlock();
        if (!document) {
            return false;
        }
    }
    if (!PlaceOnClipboard(clipboard, QStringLiteral("Biff"))) {
        return false;
    }
    if (document) {
        clipboard.SetAsHandle(gnumeric, std::move(*document));
    }
    return true;
}

std::optional<QByteArray> TClipboardStream::GnumericBlock() const {
    const std::string document = zelmora::GnumericRangeOf(cells, platform::AnsiCodePage());
    // Exactly the document's size, without the extra zero byte PlaceOnClipboard adds.
    std::optional<QByteArray> block =
        TClipboard::AllocBlock(static_cast<qsizetype>(document.size()));
    if (block) {
        std::copy(document.begin(), document.end(), block->begin());
    }
    return block;
}

bool TClipboardStream::PlaceOnClipboard(TClipboard& clipboard, const QString& format) {
    const std::vector<std::uint8_t>& bytes = stream.Bytes();
    const auto size = static_cast<qsizetype>(bytes.size());
    if (size <= 0) {
        return false;
    }
    // One byte more than the stream: 10 bytes give a block of 11, with the zero at index 10.
    std::optional<QByteArray> block = TClipboard::AllocBlock(size + 1);
    if (!block) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), block->begin());
    (*block)[size] = '\0';
    clipboard.SetAsHandle(format, std::move(*block));
    return true;
}

void TClipboardStream::CopyGrid(const PointTable& table) {
    CopyTable({table.RowCount(), table.ColCount(), table.AnsiCells()}, table.Grid().window());
}

void TClipboardStream::CopyTable(const zelmora::CellTable& table, QWidget* window) {
    cells = zelmora::TableSheetOf(table.rowCount, table.colCount, table.cells,
                                  zelmora::BiffSheet::kMaxDataRows);
    stream.WriteTable(cells);
    // The notice appears only after a successful copy; a failed one shows no message here.
    if (CopyToClipboard() && cells.rowsLeftOut > 0) {
        TApplication::MessageBox(
            window,
            QStringLiteral("A táblázat első %1 sora került a vágólapra, a további %2 sor nem "
                           "fért el.")
                .arg(zelmora::BiffSheet::kMaxDataRows)
                .arg(cells.rowsLeftOut),
            window->windowTitle(), TApplication::MB_OK | TApplication::MB_ICONEXCLAMATION);
    }
}

bool TClipboardStream::CopyVector(const std::vector<double>& values) {
    cells = zelmora::NumberRowOf(values);
    BeginSheet();
    for (const zelmora::SheetCell& cell : cells.cells) {
        WriteNumber(cell.number);
    }
    NextRow();
    return CopyToClipboard();
}
