/*
 * Moves the tracing options to and from QSettings. Load starts from the defaults and replaces a
 * number only when the stored one passes its range check; Save writes the fields unchecked.
 */
#include "TraceOptions.h"

#include <QSettings>
#include <cmath>

namespace {

// The settings' keys.
const QString kSpacing = QStringLiteral("trace/spacing");
const QString kByXStep = QStringLiteral("trace/byXStep");
const QString kXStep = QStringLiteral("trace/xStep");
const QString kTolerance = QStringLiteral("trace/tolerance");

} // namespace

TraceOptions TraceOptions::Load() {
    // The default constructor finds its store by the application's name, so SetUpApplication has
    // to run first.
    const QSettings settings;
    TraceOptions options;
    const double spacing = settings.value(kSpacing, options.spacing).toDouble();
    // Text that is no number converts to 0, which fails here and keeps the default.
    if (spacing >= 1 && spacing <= 1000) {
        options.spacing = spacing;
    }
    const double step = settings.value(kXStep, options.xStep).toDouble();
    if (std::isfinite(step) && step > 0) {
        options.xStep = step;
    }
    options.byXStep = settings.value(kByXStep, false).toBool();
    const int tolerance = settings.value(kTolerance, options.tolerance).toInt();
    if (tolerance >= 1 && tolerance <= 255) {
        options.tolerance = tolerance;
    }
    return options;
}

void TraceOptions::Save() const {
    QSettings settings;
    settings.setValue(kSpacing, spacing);
    settings.setValue(kByXStep, byXStep);
    settings.setValue(kXStep, xStep);
    settings.setValue(kTolerance, tolerance);
}
