/*
 * Applies the program's set-up to the running application and undoes it afterwards from a
 * snapshot. The application object must exist before the constructor and outlive the destructor,
 * as both go through qApp.
 */
#include "support/ScopedApplicationSetUp.h"

#include "StartUp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTranslator>

ScopedApplicationSetUp::ScopedApplicationSetUp()
    : translatorsBefore_(qApp->findChildren<QTranslator*>()),
      applicationName_(QCoreApplication::applicationName()),
      desktopFileName_(QGuiApplication::desktopFileName()) {
    ::sigaction(SIGPIPE, nullptr, &brokenPipe_);
    ::sigaction(SIGXFSZ, nullptr, &fileTooLarge_);
    // Comes after everything is saved, or the snapshot would hold the new state.
    app::SetUpApplication();
}

ScopedApplicationSetUp::~ScopedApplicationSetUp() {
    // The set-up's translators are the application's children it made.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        // findChildren gave a list of its own, so deleting children does not disturb the loop.
        // Translators that were there before stay installed.
        if (!translatorsBefore_.contains(translator)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QCoreApplication::setApplicationName(applicationName_);
    QGuiApplication::setDesktopFileName(desktopFileName_);
    ::sigaction(SIGPIPE, &brokenPipe_, nullptr);
    ::sigaction(SIGXFSZ, &fileTooLarge_, nullptr);
}
