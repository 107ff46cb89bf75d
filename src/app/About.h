#pragma once

#include "ui_About.h"

#include <QDialog>

// Program name, version with the executable's date, the makers' links and the usage text. A new
// box is built for every opening, so the version label always reflects the file on disk.
class TAboutBox : public QDialog, public Ui::TAboutBox {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner);

    // Open the clicked label's text in the browser, or as a new message in the mail program.
    void wwwClick(QObject* sender);
    void mailClick(QObject* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowVersion();
    void FitUsageTextToMemo();
};
