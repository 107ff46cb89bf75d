#pragma once

#include <QPoint>
#include <QScrollArea>
#include <QSize>
#include <functional>

// A borderless scrolled view of one content widget. The content is as large as the view, or as
// ContentSize where that is larger; scroll bars appear only while the content does not fit. The
// wheel scrolls vertically, Shift+wheel horizontally; Ctrl+wheel is handed to the zoom handler,
// one step a notch. The view itself takes no keyboard focus, so the tab order of the window is
// that of the content.
class TScrollView : public QScrollArea {
    Q_OBJECT
public:
    // Steps in (positive) or out (negative) about the point `at` of the visible part.
    using ZoomHandler = std::function<void(QPoint at, int steps)>;

    explicit TScrollView(QWidget* parent = nullptr);

    void SetOnZoom(ZoomHandler handler) { onZoom_ = std::move(handler); }

    // The least size of the content; an empty size lets the content take the view's size.
    void SetContentSize(QSize size);
    // The content pixel shown at the view's top-left corner: (0, 0) unless scrolled.
    QPoint Position() const;
    void SetPosition(QPoint position);
    // True while the content does not fit and the view shows only part of it.
    bool Scrolls() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    ZoomHandler onZoom_;
    // The part of a notch turned with Ctrl held that has not made a step yet (a touchpad turns
    // the wheel in small parts).
    int zoomTurn_ = 0;
};
