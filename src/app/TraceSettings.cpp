/*
 * Fills the dialog from a TraceOptions and reads the widgets back into a new one. StepOf judges
 * the step's text for both accept and Options, so the two agree on what counts as a step.
 */
#include "TraceSettings.h"

#include "FormFont.h"

#include "core/NumberText.h"
#include "platform/Locale.h"
#include "platform/TApplication.h"

#include <QFont>
#include <cmath>
#include <optional>

namespace {

// The step typed, read as every number of the program is; nothing when it is none above 0.
std::optional<double> StepOf(const QString& text) {
    // Unreadable text arrives as an exception; turned into nullopt, it looks to callers the same
    // as a zero, negative or infinite step.
    try {
        const double step = zelmora::ParseNumber(text.trimmed().toStdString());
        if (std::isfinite(step) && step > 0) {
            return step;
        }
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

TTraceSettingsForm::TTraceSettingsForm(QWidget* owner, const TraceOptions& options)
    : QDialog(owner) {
    setFont(QFont(app::FormFamily()));
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Rounded to a whole number: a spacing of 12.5 becomes 13, and Options then returns the
    // rounded one.
    Spacing->setValue(int(std::lround(options.spacing)));
    XStep->setText(QString::fromLatin1(
        zelmora::FormatGeneral(options.xStep, 15, platform::DecimalSeparator())));
    (options.byXStep ? ByXStep : AlongCurve)->setChecked(true);
    Tolerance->setValue(options.tolerance);
}

TraceOptions TTraceSettingsForm::Options() const {
    TraceOptions options;
    options.spacing = Spacing->value();
    options.byXStep = ByXStep->isChecked();
    // An unreadable step gives the default of 1, not the step the dialog was opened with.
    options.xStep = StepOf(XStep->text()).value_or(options.xStep);
    options.tolerance = Tolerance->value();
    return options;
}

void TTraceSettingsForm::accept() {
    // The step is checked only while it is in use, so bad text in it does not block OK when
    // AlongCurve is chosen.
    if (ByXStep->isChecked() && !StepOf(XStep->text())) {
        TApplication::MessageBox(this, QStringLiteral("Az x-lépésköz egy 0-nál nagyobb szám."),
                                 windowTitle(),
                                 TApplication::MB_OK | TApplication::MB_ICONINFORMATION);
        return;
    }
    QDialog::accept();
}
