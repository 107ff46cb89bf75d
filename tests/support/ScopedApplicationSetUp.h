#pragma once

#include <QList>
#include <QString>
#include <csignal>

class QTranslator;

// The program's application settings (app::SetUpApplication) for one test: the Hungarian texts
// of the standard dialogs, the program's names, broken pipes and writes past the file-size limit as
// write errors. The destructor puts back what was there before, so that the tests after it in the
// same process see Qt's own texts (a system error's reason among them) as they would alone.
class ScopedApplicationSetUp {
public:
    ScopedApplicationSetUp();
    ~ScopedApplicationSetUp();
    ScopedApplicationSetUp(const ScopedApplicationSetUp&) = delete;
    ScopedApplicationSetUp& operator=(const ScopedApplicationSetUp&) = delete;

private:
    QList<QTranslator*> translatorsBefore_;
    QString applicationName_;
    QString desktopFileName_;
    struct sigaction brokenPipe_ {};
    struct sigaction fileTooLarge_ {};
};
