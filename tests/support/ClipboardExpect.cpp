/*
 * Compares the clipboard with an expected copy: first the list of formats, order included, then
 * the payload of each format.
 */
#include "support/ClipboardExpect.h"

#include "platform/TClipboard.h"
#include "support/ClipboardTargets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

void ExpectOnClipboard(const biff::Bytes& stream, const std::string& document) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), CopyMimeTypes());
    // Built with an explicit size, so zero bytes inside the stream do not cut it short; with the
    // one appended, 10 stream bytes are expected as 11.
    QByteArray block(reinterpret_cast<const char*>(stream.data()),
                     static_cast<qsizetype>(stream.size()));
    block.append('\0');
    for (const QString& type : TClipboard::MimeTypes("Biff")) {
        EXPECT_EQ(data->data(type), block) << type.toStdString();
    }
    for (const QString& type : TClipboard::MimeTypes("Gnumeric")) {
        EXPECT_EQ(data->data(type).toStdString(), document) << type.toStdString();
    }
}
