/*
 * Runs a modal colour dialog and keeps the chosen colour only when it is accepted.
 */
#include "platform/TColorDialog.h"

#include <QColorDialog>

bool TColorDialog::Execute(QWidget* parent) {
    QColorDialog dialog(color_, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    color_ = dialog.selectedColor();
    return true;
}
