#include "Diagram.h"
#include "StartUp.h"

#include "platform/TApplication.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetUpApplication();
    try {
        const std::unique_ptr<TDiagramForm> DiagramForm = OpenMainWindow(QApplication::arguments());
        QApplication::exec();
    } catch (const std::exception& error) {
        TApplication::ShowException(nullptr, error);
    } catch (...) {
        TApplication::ShowException(nullptr, std::runtime_error(""));
    }
    return 0;
}
