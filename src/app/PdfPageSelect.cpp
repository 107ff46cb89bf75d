/*
 * Lets the user pick a page of a PDF and a resolution, and shows what that choice will load. The
 * constructor fills the two inputs, connects both to ShowChoice and calls it once. From then on
 * each change of page or resolution redraws the preview and the note. The document is held by
 * reference, so it must outlive the dialog.
 */
#include "PdfPageSelect.h"

#include "FormFont.h"

#include "platform/PdfDocument.h"
#include "platform/TPicture.h"

#include <QFont>
#include <QPixmap>

TPdfPageForm::TPdfPageForm(QWidget* owner, const PdfDocument& document, int resolution)
    : QDialog(owner), document_(document) {
    setFont(QFont(app::FormFamily()));
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    PageNumber->setRange(1, document.PageCount());
    PageCount->setText(QStringLiteral("/ %1").arg(document.PageCount()));
    for (const int dpi : {150, 300, 600}) {
        Resolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    }
    // findData gives -1 for a resolution not in the list: 200 finds no entry, so the default's
    // entry is selected.
    const int chosen = Resolution->findData(resolution);
    Resolution->setCurrentIndex(
        chosen >= 0 ? chosen : Resolution->findData(PdfDocument::kDefaultResolution));
    // Connected only now, since filling the inputs above changes their values and would run
    // ShowChoice on a half-made form.
    connect(PageNumber, &QSpinBox::valueChanged, this, &TPdfPageForm::ShowChoice);
    connect(Resolution, &QComboBox::currentIndexChanged, this, &TPdfPageForm::ShowChoice);
    ShowChoice();
    PageNumber->setFocus();
    PageNumber->selectAll();
}

// This is the resolution asked for, even when the page will load at a lower one; ShowChoice works
// out the lower one for its note alone.
int TPdfPageForm::ChosenResolution() const {
    return Resolution->currentData().toInt();
}

void TPdfPageForm::ShowChoice() {
    const int page = Page();
    const QImage preview = document_.Preview(page, Preview->size() - QSize(2, 2));
    Preview->setPixmap(QPixmap::fromImage(preview));
    const int chosen = ChosenResolution();
    const int loaded = TPicture::PdfResolution(document_, page, chosen);
    if (loaded == chosen) {
        // Clears the note that an earlier, too large choice may have left.
        LimitNote->clear();
        return;
    }
    // The size at the chosen resolution, not at the loaded one: the note tells why the choice does
    // not fit.
    const QSize size = document_.PixelSize(page, chosen);
    LimitNote->setText(QStringLiteral("Ez az oldal %1 dpi felbontással %2 × %3 képpont lenne, "
                                      "ennyi nem fér egy képbe. %4 dpi felbontással töltődik be, "
                                      "ez a legnagyobb, amely belefér.")
                           .arg(chosen)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(loaded));
}
