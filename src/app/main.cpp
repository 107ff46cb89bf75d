#include "Diagram.h"
#include "StartUp.h"

#include "platform/StartUpLoads.h"
#include "platform/TApplication.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    // Both are read on the way to the first frame anyway; the main thread meanwhile connects to
    // the display and builds the window.
    BackgroundLoad fontConfiguration(platform::ReadFontConfiguration);
    QApplication application(argc, argv);
    const BackgroundLoad imagePlugins(platform::LoadImagePlugins);
    app::SetUpApplication();
    fontConfiguration.Wait();
    try {
        // The arguments as bytes, Qt's own options taken out by the application object: a file
        // name need not be text in the system's encoding.
        QList<QByteArray> arguments;
        for (int i = 0; i < argc; ++i) {
            arguments.append(QByteArray(argv[i]));
        }
        const std::unique_ptr<TDiagramForm> DiagramForm = app::OpenMainWindow(arguments);
        QApplication::exec();
    } catch (const std::exception& error) {
        TApplication::ShowException(nullptr, error);
    } catch (...) {
        TApplication::ShowException(nullptr, std::runtime_error(""));
    }
    return 0;
}
