#include "ClipboardStream.h"

#include "PointTable.h"

#include "core/CheckedMath.h"
#include "core/NumberText.h"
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

double TClipboardStream::TextToNumber(const std::string& text) {
    return zelmora::TextToNumber(text);
}

bool TClipboardStream::CopyToClipboard() {
    TClipboard& clipboard = platform::Clipboard();
    clipboard.Open();
    // Close must run however the placement ends.
    struct Closer {
        TClipboard& clipboard;
        ~Closer() { clipboard.Close(); }
    } closer{clipboard};
    clipboard.Clear();
    if (stream.Bytes().empty()) {
        return false;
    }
    EndSheet();
    return PlaceOnClipboard(clipboard, QStringLiteral("Biff"));
}

bool TClipboardStream::PlaceOnClipboard(TClipboard& clipboard, const QString& format) {
    const std::vector<std::uint8_t>& bytes = stream.Bytes();
    const auto size = static_cast<qsizetype>(bytes.size());
    if (size <= 0) {
        return false;
    }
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
    const int leftOut = stream.WriteTable(table.RowCount(), table.ColCount(), table.AnsiCells());
    if (CopyToClipboard() && leftOut > 0) {
        QWidget* window = table.Grid().window();
        TApplication::MessageBox(
            window,
            QStringLiteral("A táblázat első %1 sora került a vágólapra, a további %2 sor nem "
                           "fért el.")
                .arg(zelmora::BiffSheet::kMaxDataRows)
                .arg(leftOut),
            window->windowTitle(), TApplication::MB_OK | TApplication::MB_ICONEXCLAMATION);
    }
}

bool TClipboardStream::CopyVector(const std::vector<double>& values) {
    BeginSheet();
    for (double value : values) {
        WriteNumber(zelmora::NarrowToSingle(value));
    }
    NextRow();
    return CopyToClipboard();
}
