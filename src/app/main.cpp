#include "Diagram.h"

#include "platform/TApplication.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The title of the error boxes that have no window to take a caption from.
    QApplication::setApplicationName(QStringLiteral("Zelmora"));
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
