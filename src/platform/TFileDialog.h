#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// An open or save dialog described as the handlers describe it: a filter string of
// "description|patterns" pairs joined by '|' (patterns separated by ';'), a default extension
// added to a typed name without one, and the chosen file name, which is kept between runs of the
// dialog. The Qt dialog itself is built only when the dialog runs.
class TFileDialog {
public:
    enum class Kind { Open, Save };

    TFileDialog(Kind kind, QString filter, QString defaultExt);

    // Runs the dialog modally; true when the user chose a file (FileName then holds it).
    bool Execute(QWidget* parent);

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    QString Filter() const { return filter_; }
    QString DefaultExt() const { return defaultExt_; }

    // "A|*.a;*.b|B|*.c" -> {"A (*.a *.b)", "B (*.c)"}, the form Qt's dialogs read.
    static QStringList QtNameFilters(const QString& filter);

private:
    Kind kind_;
    QString filter_;
    QString defaultExt_;
    QString fileName_;
};
