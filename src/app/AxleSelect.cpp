/*
 * Sets up the axis marker dialog's font, frame and background around the generated form, and turns
 * its closing state into one of two result codes.
 */
#include "AxleSelect.h"

#include "FormFont.h"

#include <QFont>
#include <QPalette>

TAxleForm::TAxleForm(QWidget* owner) : QDialog(owner) {
    setFont(QFont(app::FormFamily()));
    setupUi(this);
    // Fixed single border with the close box as the only title bar button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
}

// Any result other than Accepted becomes mrCancel, including the zero a dialog holds before it
// closes.
int TAxleForm::ModalResult() const {
    return result() == QDialog::Accepted ? mrOk : mrCancel;
}
