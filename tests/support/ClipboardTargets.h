#pragma once

#include <QStringList>

// The MIME types a copy of cells to the clipboard offers, in order: the worksheet's ("Biff"),
// then those of Gnumeric's cell-range document ("Gnumeric").
QStringList CopyMimeTypes();
