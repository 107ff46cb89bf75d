/*
 * Answers message boxes for a test and keeps their texts, with nested logs linked through outer.
 */
#include "support/ModalLog.h"

#include <QMessageBox>
#include <QPushButton>

ModalLog::ModalLog() : outer(SwapActiveModalLog(this)) {}

// Nested logs must go in the reverse order of their making, or the wrong one becomes active.
ModalLog::~ModalLog() {
    SwapActiveModalLog(outer);
}

void ModalLog::Take(QMessageBox* box) {
    texts << box->text();
    if (QPushButton* button = box->defaultButton()) {
        button->click();
    } else {
        // defaultButton() is null when none was set; reject() still ends the box's exec().
        box->reject();
    }
}
