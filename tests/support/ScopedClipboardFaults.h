#pragma once

#include <QString>

// Makes the clipboard fail while it lives: taking it refused, or its blocks not allocated. When it
// goes, the clipboard's default availability and allocation come back, also when a failed
// assertion ends the test early.
class ScopedClipboardFaults {
public:
    ScopedClipboardFaults() = default;
    ~ScopedClipboardFaults();
    ScopedClipboardFaults(const ScopedClipboardFaults&) = delete;
    ScopedClipboardFaults& operator=(const ScopedClipboardFaults&) = delete;

    // The outermost Open throws "Cannot open clipboard: <reason>".
    void Refuse(const QString& reason);
    // No block can be had for SetAsHandle.
    void FailAllocation();
};
