/*
 * Installs failing hooks in the clipboard; the destructor passes empty ones to bring the defaults
 * back.
 */
#include "support/ScopedClipboardFaults.h"

#include "platform/TClipboard.h"

#include <optional>

ScopedClipboardFaults::~ScopedClipboardFaults() {
    TClipboard::SetAvailability({});
    TClipboard::SetAllocator({});
}

void ScopedClipboardFaults::Refuse(const QString& reason) {
    TClipboard::SetAvailability([reason]() -> std::optional<QString> { return reason; });
}

void ScopedClipboardFaults::FailAllocation() {
    // Whatever the size asked for, the empty optional reports no block.
    TClipboard::SetAllocator([](qsizetype) { return std::optional<QByteArray>(); });
}
