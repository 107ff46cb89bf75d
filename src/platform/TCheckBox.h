#pragma once

#include <QCheckBox>

// A check box whose caption wraps over as many lines as its box allows, the whole box clickable.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
