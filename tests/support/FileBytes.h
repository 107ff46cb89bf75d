#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes; "<unreadable>" when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes the bytes as the file's whole content; a test assertion fails when it cannot be opened.
void WriteAll(const QString& path, const QByteArray& bytes);
