#pragma once

#include "ui_PdfPageSelect.h"

#include <QDialog>

class PdfDocument;

// Asks which page of a PDF file of several pages to load, and at what resolution (150, 300 or
// 600 dpi), beside a preview of the page the number box names. The number box has the focus and
// Enter accepts. A page too large for a picture at the chosen resolution is loaded at the highest
// resolution within the limits, and the dialog says so.
class TPdfPageForm : public QDialog, public Ui::TPdfPageForm {
    Q_OBJECT

public:
    // Starts at page 1 and at `resolution` when it is one of the three, else at 300 dpi.
    TPdfPageForm(QWidget* owner, const PdfDocument& document, int resolution);

    int Page() const { return PageNumber->value(); }
    int ChosenResolution() const;

private:
    // The preview of the page and the note about the resolution, for the page and resolution
    // chosen now.
    void ShowChoice();

    const PdfDocument& document_;
};
