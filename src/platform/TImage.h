#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture shown at its natural size from the top-left corner, optionally with the colour of its
// bottom-left pixel drawn transparent. A click (press and release on it) runs OnClick.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Loads an image (a resource path); with transparent set, its bottom-left pixel's colour is
    // left out wherever it occurs.
    void SetPicture(const QString& path, bool transparent);
    const QPixmap& Picture() const { return pixmap_; }
    void SetOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap pixmap_;
    std::function<void()> onClick_;
};
