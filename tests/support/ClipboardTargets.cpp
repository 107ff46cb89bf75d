/*
 * Joins the type lists of two clipboard formats, Biff's first.
 */
#include "support/ClipboardTargets.h"

#include "platform/TClipboard.h"

QStringList CopyMimeTypes() {
    return TClipboard::MimeTypes(QStringLiteral("Biff")) +
           TClipboard::MimeTypes(QStringLiteral("Gnumeric"));
}
