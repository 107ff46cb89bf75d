#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// An open or save dialog described as the handlers describe it: a filter string of
// "description|patterns" pairs joined by '|' (patterns separated by ';'), a default extension
// added to a typed name without one, and the chosen file name, which is kept between runs of the
// dialog. The Qt dialog itself is built only when the dialog runs; a filter that is costly to make
// (the formats the image plug-ins read are found by looking into every plug-in file) can be given
// as the function that makes it, called when the filter is first needed.
class TFileDialog {
public:
    enum class Kind { Open, Save };

    TFileDialog(Kind kind, QString filter, QString defaultExt);
    TFileDialog(Kind kind, std::function<QString()> makeFilter, QString defaultExt);

    // Runs the dialog modally; true when the user chose a file (FileName then holds it).
    bool Execute(QWidget* parent);

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    QString Filter() const;
    QString DefaultExt() const { return defaultExt_; }

    // "A|*.a;*.b|B|*.c" -> {"A (*.a *.b)", "B (*.c)"}, the form Qt's dialogs read.
    static QStringList QtNameFilters(const QString& filter);

private:
    Kind kind_;
    std::function<QString()> makeFilter_;
    mutable std::optional<QString> filter_;
    QString defaultExt_;
    QString fileName_;
};
