#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The diagram picture: loaded by the file name's extension, one decoded copy kept.
class TPicture {
public:
    // Throws zelmora::Exception whose message names the file and the reason; after a failure the
    // picture is empty.
    void LoadFromFile(const QString& fileName);
    // Takes an already decoded image (a pasted screenshot).
    void Assign(QImage image);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }
    const QImage& Image() const { return image_; }

    // The file patterns LoadFromFile accepts ("*.bmp", "*.jpg", ...), sorted, for a file dialog.
    static QStringList LoadablePatterns();

private:
    QImage image_;
};
