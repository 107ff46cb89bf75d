#pragma once

#include <QColor>

class QWidget;

// The colour dialog with the platform's defaults, preset to Color before it runs.
class TColorDialog {
public:
    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }
    // Runs the dialog modally; true when the user confirmed a colour (Color then holds it).
    bool Execute(QWidget* parent);

private:
    QColor color_{Qt::black};
};
