// The clipboard copy's worksheet for random point tables: the input (see TableText.h, cells in
// UTF-8) fills a real grid, TClipboardStream::WriteGrid writes it, and the stream is walked from
// BOF to EOF against the grid's cells as the copy reads them (8-bit texts, single precision).
#include "ClipboardStream.h"
#include "FuzzCheck.h"
#include "SheetCheck.h"
#include "TableText.h"
#include "core/CheckedMath.h"
#include "core/Exception.h"
#include "platform/Locale.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TStringGrid* grid = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static QApplication application(*argc, *argv);
    static TStringGrid table;
    grid = &table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = TableOf(std::string(reinterpret_cast<const char*>(data), size));
    grid->SetColCount(static_cast<int>(table[0].size()));
    grid->SetRowCount(static_cast<int>(table.size()));
    for (int r = 0; r < grid->RowCount(); ++r) {
        for (int c = 0; c < grid->ColCount(); ++c) {
            const std::size_t row = static_cast<std::size_t>(r);
            grid->SetCells(c, r,
                           row < table.size()
                               ? QString::fromStdString(table[row][static_cast<std::size_t>(c)])
                               : QString());
        }
    }

    std::vector<SheetCell> cells;
    try {
        for (int r = 0; r < grid->RowCount(); ++r) {
            for (int c = 0; c < grid->ColCount(); ++c) {
                const std::string text = ToAnsi(grid->Cells(c, r));
                SheetCell cell{r, c, true, text, 0};
                if (r > 0 && c > 0 && !text.empty()) {
                    cell.label = false;
                    cell.number = zelmora::NarrowToSingle(TClipboardStream::TextToNumber(text));
                }
                cells.push_back(cell);
            }
        }
    } catch (const zelmora::FloatOverflow&) {
        // WriteGrid must fail the same way: the copy then ends with an error box.
        TClipboardStream stream;
        bool threw = false;
        try {
            stream.WriteGrid(*grid);
        } catch (const zelmora::FloatOverflow&) {
            threw = true;
        }
        FuzzCheck(threw, "a number beyond single precision stops the sheet");
        return 0;
    }

    TClipboardStream stream;
    FuzzCheck(stream.WriteGrid(*grid) == 0, "every row of a small table fits");
    stream.EndSheet();
    CheckSheet(stream.Bytes(), cells);
    return 0;
}
