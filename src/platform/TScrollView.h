#pragma once

#include <QPoint>
#include <QScrollArea>
#include <QSize>

// A borderless scrolled view of one content widget. The content is as large as the view, or as
// ContentSize where that is larger; scroll bars appear only while the content does not fit. The
// wheel scrolls vertically, Shift+wheel horizontally. The view itself takes no keyboard focus, so
// the tab order of the window is that of the content.
class TScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollView(QWidget* parent = nullptr);

    // The least size of the content; an empty size lets the content take the view's size.
    void SetContentSize(QSize size);
    // The content pixel shown at the view's top-left corner: (0, 0) unless scrolled.
    QPoint Position() const;
    void SetPosition(QPoint position);
    // True while the content does not fit and the view shows only part of it.
    bool Scrolls() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
