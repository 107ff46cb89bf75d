#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class TCanvas;

// A widget that lets its paint handler draw on a TCanvas and hands on its mouse events in client
// coordinates, and its key presses while it has the keyboard focus (Tab too, which moves the
// focus on only when the handler does not use it). The canvas brush is the box's
// colour when the handler starts.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    using PaintHandler = std::function<void(TCanvas&)>;
    using MouseDownHandler =
        std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    using MouseMoveHandler = std::function<void(Qt::KeyboardModifiers, int x, int y)>;
    using MouseUpHandler = MouseDownHandler;
    // Answers whether it used the key; an unused key goes on to the parent widgets.
    using KeyDownHandler = std::function<bool(int key, Qt::KeyboardModifiers, bool autoRepeat)>;

    explicit TPaintBox(QWidget* parent = nullptr);

    // The background colour; unless set, the button face of the surrounding panel.
    QColor Color() const;
    void SetColor(const QColor& color) { color_ = color; }

    void SetOnPaint(PaintHandler handler) { onPaint_ = std::move(handler); }
    void SetOnMouseDown(MouseDownHandler handler) { onMouseDown_ = std::move(handler); }
    void SetOnMouseMove(MouseMoveHandler handler) { onMouseMove_ = std::move(handler); }
    // A button let go over the box, or after a press in it wherever the pointer is then.
    void SetOnMouseUp(MouseUpHandler handler) { onMouseUp_ = std::move(handler); }
    void SetOnKeyDown(KeyDownHandler handler) { onKeyDown_ = std::move(handler); }

    void Invalidate() { update(); }
    // Asks for a repaint of the rectangle's pixels only.
    void InvalidateRect(const QRect& rect) { update(rect); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab reach the key handler before they move the focus.
    bool event(QEvent* event) override;

private:
    QColor color_;
    PaintHandler onPaint_;
    MouseDownHandler onMouseDown_;
    MouseMoveHandler onMouseMove_;
    MouseUpHandler onMouseUp_;
    KeyDownHandler onKeyDown_;
};
