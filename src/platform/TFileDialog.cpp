/*
 * Builds a fresh QFileDialog for each run from the stored kind, filter, extension and last file
 * name. A confirmed choice is written back to fileName_, where the next run starts; a cancelled
 * run leaves that name as it was.
 */
#include "platform/TFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

TFileDialog::TFileDialog(Kind kind, QString filter, QString defaultExt)
    : kind_(kind), filter_(std::move(filter)), defaultExt_(std::move(defaultExt)) {}

TFileDialog::TFileDialog(Kind kind, std::function<QString()> makeFilter, QString defaultExt)
    : kind_(kind), makeFilter_(std::move(makeFilter)), defaultExt_(std::move(defaultExt)) {}

QString TFileDialog::Filter() const {
    // The function runs at most once when it succeeds, since its result is kept; a filter given as
    // a string is already set, so makeFilter_ is not called.
    if (!filter_) {
        filter_ = makeFilter_();
    }
    return *filter_;
}

QStringList TFileDialog::QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last description without patterns is dropped: "A|*.a|B"
    // gives only "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';')).join(QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

bool TFileDialog::Execute(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(kind_ == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind_ == Kind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The save dialog replaces an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The descriptions name their patterns themselves ("Képfájlok (*.bmp, *.jpg)").
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(QtNameFilters(Filter()));
    dialog.setDefaultSuffix(defaultExt_);
    // Reopens in the folder of the previous file with its name selected.
    if (!fileName_.isEmpty()) {
        const QFileInfo previous(fileName_);
        dialog.setDirectory(previous.absolutePath());
        dialog.selectFile(previous.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().first();
    return true;
}
