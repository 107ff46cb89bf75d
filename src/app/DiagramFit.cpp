// The polynomial fit and the fitted curve drawn over the picture.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "ClipboardStream.h"
#include "SeriesList.h"
#include "core/FitOverlay.h"
#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"
#include "platform/TCanvas.h"

#include <algorithm>

namespace {

// Rounds the memo's text only; the clipboard stream is handed the unrounded values.
constexpr int kCoefficientDigits = 6;

} // namespace

// Reads the current series into fitX and fitY, fits them, lists the result in the memo and on the
// clipboard, and asks for a repaint. DrawFitOverlay later draws from the same members.
void TDiagramForm::CreateFunctionButtonClick() {
    // The cached dots are keyed by calibration and axis kinds, not by the points. Without this
    // reset, new points under an unchanged calibration would keep the old dots.
    fitPixelsPlacedFor.reset();
    series->Current().ReadFitPoints(fitX, fitY);
    const std::size_t n = fitX.size();
    const int degree = ui->PolinomDegree->currentIndex() + 1;
    // A polynomial has one coefficient more than its degree and needs at least as many points:
    // list index 2 means degree 3 and four points.
    const std::size_t m = std::size_t(degree) + 1;
    if (n < m) {
        TApplication::MessageBox(this, QStringLiteral("Túl kevés pont!"), QStringLiteral("Hiba"),
                                 TApplication::MB_OK | TApplication::MB_ICONEXCLAMATION);
        return;
    }
    const zelmora::AxisKinds kinds = Kinds();
    // A logarithmic axis has no place for zero or negative values, so they are refused before the
    // fit.
    if (!zelmora::PointsFitLogAxes(fitX, fitY, kinds.xAxisLog, kinds.yAxisLog)) {
        TApplication::MessageBox(
            this, QStringLiteral("Logaritmikus skála esetén csak pozitív értékek lehetnek!"),
            QStringLiteral("Hiba"), TApplication::MB_OK | TApplication::MB_ICONEXCLAMATION);
        return;
    }
    coefficients.clear();
    std::optional<std::vector<double>> fitted =
        zelmora::FitPolynomial(fitX, fitY, degree, kinds.xAxisLog, kinds.yAxisLog);
    if (!fitted) {
        return;
    }
    coefficients = std::move(*fitted);

    const char separator = platform::DecimalSeparator();
    auto addLine = [this, separator](double value) {
        ui->Memo1->appendPlainText(
            QString::fromLatin1(zelmora::FormatGeneral(value, kCoefficientDigits, separator)));
    };
    ui->Memo1->clear();
    TClipboardStream clipboard;
    if (ui->CoeffOrder->isChecked()) {
        clipboard.CopyVector(coefficients);
        std::for_each(coefficients.begin(), coefficients.end(), addLine);
    } else {
        // Only a copy is reversed: FitError and the overlay need coefficients in the order
        // FitPolynomial gave. Memo and clipboard always agree in order.
        std::vector<double> reversed;
        for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) {
            addLine(*c);
            reversed.push_back(*c);
        }
        clipboard.CopyVector(reversed);
    }
    const double H = zelmora::FitError(coefficients, fitX, fitY, kinds.xAxisLog, kinds.yAxisLog);
    ui->Memo1->appendPlainText(QStringLiteral("H: ") + QString::fromLatin1(zelmora::FormatGeneral(
                                                           H, kCoefficientDigits, separator)));
    ui->PaintBox1->Invalidate();
}

void TDiagramForm::DrawFitOverlay(TCanvas& canvas) {
    // An unusable calibration would divide by zero: then there is nothing true to draw.
    if (!ScaleIsValid()) {
        return;
    }
    const std::pair placement{calibration, Kinds()};
    // An empty optional differs from every placement, so the reset above forces a new calculation;
    // otherwise repaints reuse the pixels until the calibration or an axis kind changes.
    if (fitPixelsPlacedFor != placement) {
        fitPixels = zelmora::FitPointPixels(calibration, Kinds(), fitX, fitY);
        fitPixelsPlacedFor = placement;
    }
    // Only the dots that reach into the part being painted are drawn.
    const TRect clip = canvas.ClipRect();
    const zelmora::FitOverlayShape shape =
        zelmora::FitOverlay(calibration, Kinds(), coefficients, fitPixels,
                            {clip.Left, clip.Top, clip.Right, clip.Bottom});
    const QColor functionColor = ui->Shape1->BrushColor();
    canvas.SetPenColor(functionColor);
    canvas.SetPenWidth(1);
    for (const zelmora::CurveSample& sample : shape.curve) {
        // A sample that is not joined moves the pen without drawing, so separate pieces of the
        // curve stay unconnected.
        if (sample.joined) {
            canvas.LineTo(sample.column, sample.row);
        } else {
            canvas.MoveTo(sample.column, sample.row);
        }
    }
    // The brush fills the dots; their outline uses the pen set for the curve.
    canvas.SetBrushColor(functionColor);
    for (const zelmora::PixelBox& dot : shape.dots) {
        canvas.Ellipse(dot.left, dot.top, dot.right, dot.bottom);
    }
}
