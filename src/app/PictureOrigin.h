#pragma once

#include "core/WorkFile.h"

#include <QDateTime>
#include <QString>

class TPicture;

// Where the shown picture came from, so that a work file can keep it as it came: a picture file,
// the picture a work file holds, or the clipboard. Only what finds the bytes again is kept, not
// the bytes themselves, which may be as large as the pixels.
class PictureOrigin {
public:
    // Nothing shown, or a pasted picture: no bytes to find again.
    PictureOrigin() = default;
    // A picture file, as it is now (its size and time of change tell a later change).
    static PictureOrigin OfFile(const QString& fileName);
    // The picture of a work file, saved there from `fileName` in the format `suffix`.
    static PictureOrigin OfWorkFile(const QString& workFile, const QString& fileName,
                                    const QString& suffix);

    // The picture as a work file keeps it: the bytes it came in while the file holding them is as
    // it was, else (a pasted picture, a file changed or gone since) the shown pixels as PNG, which
    // keeps every one of them.
    zelmora::Work::Picture ForWork(const TPicture& picture) const;

private:
    // The file the bytes are in; for a work file, the picture's name and format inside it.
    QString holder_;
    bool inWorkFile_ = false;
    QString fileName_;
    QString suffix_;
    qint64 size_ = -1;
    QDateTime modified_;
};
