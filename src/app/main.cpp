#include "Diagram.h"

#include "platform/TApplication.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The title of the error boxes that have no window to take a caption from.
    QApplication::setApplicationName(QStringLiteral("Zelmora"));
    // The forms are designed for 8-point "MS Sans Serif"; where that font is missing, a condensed
    // sans keeps the captions inside their designed widths.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("Liberation Sans Narrow"),
                                QStringLiteral("DejaVu Sans")});
    // The standard dialogs speak the program's language, whatever the system's is.
    QTranslator standardTexts;
    if (standardTexts.load(QStringLiteral("qtbase_hu"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&standardTexts);
    }
    try {
        TDiagramForm DiagramForm;
        DiagramForm.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        TApplication::ShowException(nullptr, error);
    } catch (...) {
        TApplication::ShowException(nullptr, std::runtime_error(""));
    }
    return 0;
}
