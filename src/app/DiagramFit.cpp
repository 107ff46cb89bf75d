// The polynomial fit and the fitted curve drawn over the picture.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "ClipboardStream.h"
#include "PointTable.h"
#include "core/Exception.h"
#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"
#include "platform/TCanvas.h"

#include <algorithm>

namespace {

constexpr int kCurveSegments = 50;
constexpr int kFitDotRadius = 3;
constexpr int kCoefficientDigits = 6;

} // namespace

void TDiagramForm::CreateFunctionButtonClick() {
    pointTable->ReadFitPoints(fitX, fitY);
    const std::size_t n = fitX.size();
    const int degree = ui->PolinomDegree->currentIndex() + 1;
    const std::size_t m = std::size_t(degree) + 1;
    if (n < m) {
        TApplication::MessageBox(this, QStringLiteral("Túl kevés pont!"), QStringLiteral("Hiba"),
                                 TApplication::MB_OK | TApplication::MB_ICONEXCLAMATION);
        return;
    }
    const zelmora::AxisKinds kinds = Kinds();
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
    const zelmora::AxisKinds kinds = Kinds();
    const QColor functionColor = ui->Shape1->BrushColor();
    canvas.SetPenColor(functionColor);
    canvas.SetPenWidth(1);
    const std::int64_t span = std::int64_t(calibration.xMaxPixel) - calibration.xMinPixel;
    bool lineOpen = false;
    for (int i = 0; i <= kCurveSegments; ++i) {
        const auto c = std::int32_t(calibration.xMinPixel + (i * span) / kCurveSegments);
        std::int32_t column = 0;
        std::int32_t row = 0;
        bool drawn = false;
        try {
            const float x = zelmora::ColumnToValue(calibration, kinds.xAxisLog, c);
            const float y =
                zelmora::EvaluateFittedFunction(coefficients, x, kinds.xAxisLog, kinds.yAxisLog);
            drawn = ValueToPixel(x, y, column, row);
        } catch (const zelmora::Exception&) {
            drawn = false;
        }
        if (!drawn) {
            // The curve breaks here; the next good sample starts a new line.
            lineOpen = false;
            continue;
        }
        if (lineOpen) {
            canvas.LineTo(c, row);
        } else {
            canvas.MoveTo(c, row);
            lineOpen = true;
        }
    }
    canvas.SetBrushColor(functionColor);
    for (std::size_t j = 0; j < fitX.size() && j < fitY.size(); ++j) {
        std::int32_t p = 0;
        std::int32_t q = 0;
        if (ValueToPixel(fitX[j], fitY[j], p, q)) {
            // The box's right and bottom edges are exclusive: +1 centres the dot on the point.
            canvas.Ellipse(p - kFitDotRadius, q - kFitDotRadius, p + kFitDotRadius + 1,
                           q + kFitDotRadius + 1);
        }
    }
}
