#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

// A filled rectangle with a black one-pixel outline; its brush colour is what it shows.
class TShape : public QWidget {
    Q_OBJECT
public:
    using MouseDownHandler = std::function<void(Qt::MouseButton)>;

    explicit TShape(QWidget* parent = nullptr);

    QColor BrushColor() const { return brushColor_; }
    void SetBrushColor(const QColor& color);
    void SetOnMouseDown(MouseDownHandler handler) { onMouseDown_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor brushColor_{Qt::white};
    MouseDownHandler onMouseDown_;
};
