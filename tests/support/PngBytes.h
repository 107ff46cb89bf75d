#pragma once

#include <QByteArray>

class QImage;

// The picture encoded as PNG, as another program offers a picture on the clipboard.
QByteArray PngBytes(const QImage& image);
