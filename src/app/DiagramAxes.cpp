// Reading the axes: Ctrl+L in scale entry reads the ticks and labels off the picture and proposes
// the four markers, their values and the axis kinds; they are taken only when the user accepts.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PictureRgbSource.h"

#include "platform/BusyCursor.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"
#include "platform/LabelReaderModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace {

// Three colours keep apart what DrawAxesProposal lays over the picture: the ticks found, the boxes
// of the labels read and the lines of the proposed markers. The rulers use the marker colour too.
constexpr QRgb kTickColour = qRgb(0, 150, 255);
constexpr QRgb kLabelColour = qRgb(255, 140, 0);
constexpr QRgb kMarkerColour = qRgb(0, 170, 0);
// In view pixels, added after the view transform, so the marks keep their length at every zoom.
constexpr int kTickMark = 4;

QString AxisName(bool x) {
    return x ? QStringLiteral("x") : QStringLiteral("y");
}

// One line telling why an axis gave no proposal.
QString RefusalText(zelmora::AxisRefusal refusal, bool x) {
    const QString axis = AxisName(x);
    switch (refusal) {
    case zelmora::AxisRefusal::NoFrame:
        return QStringLiteral("az %1 tengely vonala nem található").arg(axis);
    case zelmora::AxisRefusal::NoTicks:
        return QStringLiteral("az %1 tengelyen nem találhatók osztások").arg(axis);
    case zelmora::AxisRefusal::AxisEndText:
        return QStringLiteral("az %1 tengely végén szorzó vagy eltolás áll").arg(axis);
    case zelmora::AxisRefusal::LinearOrLog:
        return QStringLiteral("az %1 tengelyről nem dönthető el, lineáris vagy logaritmikus")
            .arg(axis);
    // Every refusal not named above ends here, so each one yields a text.
    default:
        return QStringLiteral("az %1 tengely feliratai nem olvashatók egyértelműen").arg(axis);
    }
}

// A label's value as the scale entry takes it: plain decimals, the user's separator.
QString EntryText(const zelmora::LabelNumber& number) {
    QString text = QString::fromLatin1(number.plain);
    // With a comma as separator "0.25" becomes "0,25".
    text.replace(QLatin1Char('.'), QLatin1Char(platform::DecimalSeparator()));
    return text;
}

// A label's box, in the picture's pixels, outlined where the view shows it.
void Outline(TCanvas& canvas, const zelmora::ViewTransform& view, const zelmora::GlyphBox& b) {
    const zelmora::ViewPoint from = view.ToView({b.left, b.top});
    const zelmora::ViewPoint to = view.ToView({b.right, b.bottom});
    const int left = zelmora::OnCanvas(from.x);
    const int top = zelmora::OnCanvas(from.y);
    const int right = zelmora::OnCanvas(to.x);
    const int bottom = zelmora::OnCanvas(to.y);
    // The strips lie just outside the box, so its own pixels stay uncovered. A box from column 10
    // to 20 and row 5 to 9 on the canvas gets lines at columns 9 and 20 and rows 4 and 9; the
    // horizontal strips hold the corners.
    canvas.FillRect({left - 1, top - 1, right + 1, top});
    canvas.FillRect({left - 1, bottom, right + 1, bottom + 1});
    canvas.FillRect({left - 1, top, left, bottom});
    canvas.FillRect({right, top, right + 1, bottom});
}

} // namespace

void TDiagramForm::PlaceAxesBar() {
    const QWidget* view = ui->ScrollBox1->viewport();
    // The limit comes before adjustSize, which respects it; otherwise a long refusal text could
    // make the bar wider than the view and push its left edge below 0.
    axesBar->setMaximumWidth(view->width());
    axesBar->adjustSize();
    axesBar->move(view->width() - axesBar->width(), 0);
}

// Must run before the event filter sees the viewport change its size, because the filter asks
// axesBar whether it is visible. Qt's parent links own all the widgets made here.
void TDiagramForm::WireAxes() {
    // The bar lies over the view's top-right corner, clear of the labels of both axes.
    axesBar = new QWidget(ui->ScrollBox1->viewport());
    axesBar->setObjectName(QStringLiteral("AxesProposalBar"));
    // A child widget paints no background by itself; without this the picture would show through
    // behind the text.
    axesBar->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(axesBar);
    layout->setContentsMargins(6, 3, 6, 3);
    axesBarText = new QLabel(axesBar);
    axesBarText->setObjectName(QStringLiteral("AxesProposalText"));
    axesBarAccept = new QPushButton(QStringLiteral("Elfogad"), axesBar);
    axesBarAccept->setObjectName(QStringLiteral("AxesProposalAccept"));
    auto* cancel = new QPushButton(QStringLiteral("Elvet"), axesBar);
    cancel->setObjectName(QStringLiteral("AxesProposalCancel"));
    layout->addWidget(axesBarText);
    layout->addWidget(axesBarAccept);
    layout->addWidget(cancel);
    // Hidden explicitly, as a child would otherwise appear together with its window.
    axesBar->hide();
    connect(axesBarAccept, &QPushButton::clicked, this, &TDiagramForm::AcceptAxesProposal);
    connect(cancel, &QPushButton::clicked, this, &TDiagramForm::CancelAxesProposal);
    auto* read = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(read, &QShortcut::activated, this,
            [this] { TApplication::Guarded(this, [this] { ReadAxesClick(); }); });
    // Enter and Escape answer the proposal only while its bar is shown.
    for (const auto& [key, handler] :
         {std::pair{Qt::Key_Return, &TDiagramForm::AcceptAxesProposal},
          std::pair{Qt::Key_Enter, &TDiagramForm::AcceptAxesProposal},
          std::pair{Qt::Key_Escape, &TDiagramForm::CancelAxesProposal}}) {
        // The bar as parent ties the key to the bar's visibility, since Qt keeps a hidden widget's
        // shortcuts inactive. The window context lets the key work wherever in the window the
        // focus is.
        auto* shortcut = new QShortcut(QKeySequence(key), axesBar);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    }
}

// Only prepares and shows a proposal; the calibration and the entries stay untouched until
// AcceptAxesProposal. Outside scale entry or without a picture it does nothing.
void TDiagramForm::ReadAxesClick() {
    if (!ui->AxisSet->isChecked() || !picture || picture->Empty()) {
        return;
    }
    // Opening is tried once for each form. A failure leaves labelReader null, and later presses
    // show the message again without another try.
    if (!labelReaderOpened) {
        labelReaderOpened = true;
        labelReader = platform::OpenLabelReader();
    }
    // Dropped before the reader is checked, so that an older proposal can't be drawn or accepted
    // under the new message.
    axesProposal.reset();
    QStringList lines;
    bool proposed = false;
    if (!labelReader) {
        lines << QStringLiteral("A feliratok olvasásához hiányzik a tesseract angol adatfájlja "
                                "(tesseract-ocr-eng)");
    } else {
        const BusyCursor busy;
        axesProposal = zelmora::ReadAxes(app::PictureRgbSource(*picture), *labelReader);
        // Each axis stands alone: x may have markers while y is refused, and the bar then shows
        // the invitation followed by y's reason.
        for (const auto& [axis, x] :
             {std::pair{&axesProposal->x, true}, std::pair{&axesProposal->y, false}}) {
            if (axis->scale.markers) {
                proposed = true;
            } else {
                lines << RefusalText(axis->scale.refusal, x);
            }
        }
        if (proposed) {
            lines.prepend(QStringLiteral("Javaslat a skálára: Enter elfogadja, Escape elveti"));
        }
    }
    axesBarText->setText(lines.join(QStringLiteral("; ")));
    // With nothing to accept only the dismiss button remains. Enter still reaches
    // AcceptAxesProposal, which then changes no value and just closes the bar.
    axesBarAccept->setVisible(proposed);
    // Placed only now, because the text and the button's visibility both decide the bar's width.
    PlaceAxesBar();
    axesBar->show();
    axesBar->raise();
    ui->PaintBox1->Invalidate();
    ui->xAxis->Invalidate();
    ui->yAxis->Invalidate();
}

// Takes over only the axes that have markers; a refused axis keeps its pixels, entries and log box
// as they were.
void TDiagramForm::AcceptAxesProposal() {
    if (!axesBar->isVisible()) {
        return;
    }
    if (axesProposal) {
        if (const auto& m = axesProposal->x.scale.markers) {
            calibration.xMinPixel = m->minPixel;
            calibration.xMaxPixel = m->maxPixel;
            ui->xmin->setText(EntryText(m->minValue));
            ui->xmax->setText(EntryText(m->maxValue));
            ui->xAxisLog->setChecked(m->logarithmic);
        }
        if (const auto& m = axesProposal->y.scale.markers) {
            calibration.yMinPixel = m->minPixel;
            calibration.yMaxPixel = m->maxPixel;
            ui->ymin->setText(EntryText(m->minValue));
            ui->ymax->setText(EntryText(m->maxValue));
            ui->yAxisLog->setChecked(m->logarithmic);
        }
    }
    // Comes last: it destroys the proposal that the values above are read from, then hides the bar
    // and repaints.
    CancelAxesProposal();
}

void TDiagramForm::CancelAxesProposal() {
    if (!axesBar->isVisible()) {
        return;
    }
    axesProposal.reset();
    axesBar->hide();
    ui->PaintBox1->Invalidate();
    ui->xAxis->Invalidate();
    ui->yAxis->Invalidate();
}

// Ticks and labels are drawn for a refused axis too, so the user sees what was found there; only
// the marker lines need a successful scale.
void TDiagramForm::DrawAxesProposal(TCanvas& canvas) {
    if (!axesProposal) {
        return;
    }
    const TRect clip = canvas.ClipRect();
    // Everything is found in the picture's pixels and drawn where the view shows them.
    const zelmora::ViewTransform view = View();
    auto shown = [&view](int column, int row) {
        const zelmora::ViewPoint at = view.ToView({column, row});
        return std::pair{zelmora::OnCanvas(at.x), zelmora::OnCanvas(at.y)};
    };
    for (const auto& [axis, x] :
         {std::pair{&axesProposal->x, true}, std::pair{&axesProposal->y, false}}) {
        const zelmora::FrameSide& side = axis->side;
        canvas.SetBrushColor(kTickColour);
        for (const double t : axis->ticks) {
            // The frame side may be slightly tilted, so a tick's other coordinate is interpolated
            // between the side's ends. On an x side from column 100, row 400 to column 500, row
            // 404, a tick at 200 has share 0.25 and lands on row 401.
            const double share = x ? (t - side.from.column) / (side.to.column - side.from.column)
                                   : (t - side.from.row) / (side.to.row - side.from.row);
            const auto along = int(std::lround(t));
            if (x) {
                const auto row =
                    int(std::lround(side.from.row + share * (side.to.row - side.from.row)));
                const auto [c, r] = shown(along, row);
                // Below the axis line, on rows r + 2 to r + 5, leaving the line itself visible.
                canvas.FillRect({c, r + 2, c + 1, r + 2 + kTickMark});
            } else {
                const auto column = int(
                    std::lround(side.from.column + share * (side.to.column - side.from.column)));
                const auto [c, r] = shown(column, along);
                // Left of the axis line, on columns c - 6 to c - 3.
                canvas.FillRect({c - 2 - kTickMark, r, c - 2, r + 1});
            }
        }
        canvas.SetBrushColor(kLabelColour);
        for (const zelmora::LabelRead& label : axis->labels) {
            Outline(canvas, view, label.box);
        }
        if (const auto& m = axis->scale.markers) {
            canvas.SetBrushColor(kMarkerColour);
            for (const int p : {m->minPixel, m->maxPixel}) {
                // The same number serves as column and row, since only the coordinate along the
                // axis is used below: c for x, r for y.
                const auto [c, r] = shown(p, p);
                canvas.FillRectDotted(x ? TRect{c, clip.Top, c + 1, clip.Bottom}
                                        : TRect{clip.Left, r, clip.Right, r + 1});
            }
        }
    }
}

// The caller's position function turns a marker's picture pixel into a place along the ruler, so
// this method needs no view transform of its own.
void TDiagramForm::DrawAxesProposalOnRuler(TCanvas& canvas, bool alongX,
                                           const std::function<int(std::int32_t)>& position) {
    if (!axesProposal) {
        return;
    }
    const auto& m = alongX ? axesProposal->x.scale.markers : axesProposal->y.scale.markers;
    if (!m) {
        return;
    }
    canvas.SetBrushColor(kMarkerColour);
    const int across = alongX ? ui->xAxis->height() : ui->yAxis->width();
    for (const int p : {position(m->minPixel), position(m->maxPixel)}) {
        // Three pixels wide and centred on the marker: position 50 covers 49 to 51.
        canvas.FillRect(alongX ? TRect{p - 1, 0, p + 2, across} : TRect{0, p - 1, across, p + 2});
    }
}
