#pragma once

#include "TraceOptions.h"

#include "ui_TraceSettings.h"

#include <QDialog>

// The tracing settings (Ctrl+T): how far apart a Ctrl+click's points lie (pixels along the curve,
// or a step in x), and how near a pixel's colour must be to the curve's. OK takes the options
// only when the step reads as a number above 0; otherwise it says so and the dialog stays.
class TTraceSettingsForm : public QDialog, public Ui::TTraceSettingsForm {
    Q_OBJECT

public:
    TTraceSettingsForm(QWidget* owner, const TraceOptions& options);

    // The options as the dialog shows them.
    TraceOptions Options() const;

    void accept() override;
};
