#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

// The application's clipboard as the handlers use it: Open and Close nest, and only the outermost
// pair really takes the clipboard; Clear and SetAsHandle collect what the clipboard is to hold,
// and the outermost Close hands all of it to the system clipboard in one go. A format is named
// ("Biff"); MimeTypes says under which types the system clipboard offers it.
class TClipboard {
public:
    TClipboard();
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    // Throws zelmora::Exception("Cannot open clipboard: <reason>") when the outermost Open
    // cannot take the clipboard; the clipboard then keeps its content.
    void Open();
    void Close();
    // Empties the clipboard.
    void Clear();
    // The block becomes the clipboard's data under the format; the clipboard is emptied first
    // unless it has been emptied since the outermost Open.
    void SetAsHandle(const QString& format, QByteArray block);

    // The MIME types under which a named format is offered: on Windows the registered clipboard
    // format of that name; elsewhere the name itself, and for "Biff" also the type that
    // spreadsheet programs on X11 and Wayland read BIFF streams from. "Gnumeric", the cell-range
    // document of that spreadsheet program, goes under its own type on X11 and Wayland and under
    // none on Windows, where the clipboard keeps to "Biff".
    static QStringList MimeTypes(const QString& format);

    // A zero-filled block of size bytes for SetAsHandle; nothing when the memory cannot be had.
    static std::optional<QByteArray> AllocBlock(qsizetype size);

    // Why the clipboard cannot be taken now; nothing when it can. The default answers that
    // there is no clipboard without a GUI application object.
    using Availability = std::function<std::optional<QString>()>;
    // Replace the availability check or the block allocation (tests force failures this way);
    // an empty function restores the default.
    static void SetAvailability(Availability check);
    using Allocator = std::function<std::optional<QByteArray>(qsizetype size)>;
    static void SetAllocator(Allocator allocator);

private:
    int openCount_ = 0;
    bool emptied_ = false;
    // What the outermost Close publishes; null while nothing is to change.
    std::unique_ptr<QMimeData> pending_;
};

namespace platform {

// The application's clipboard object.
TClipboard& Clipboard();

} // namespace platform
