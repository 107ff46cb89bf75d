#pragma once

#include "ui_AxleSelect.h"

#include <QDialog>

// Asks which of the four scale markers a click on the picture sets. Created for one click and
// destroyed after it; "x Minimum" is selected in every new instance.
class TAxleForm : public QDialog, public Ui::TAxleForm {
    Q_OBJECT

public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TAxleForm(QWidget* owner);

    // After the dialog has closed: mrOk when OK (or Enter) closed it, mrCancel for Elvet, Escape
    // and the close box.
    int ModalResult() const;
};
