#include "StartUp.h"

#include "Diagram.h"
#include "ProgramIconPictures.h"

#include "platform/TApplication.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>
#include <csignal>

namespace {

// Every size drawn for the icon; the window system takes the one that suits its title bar or task
// switcher. The pixmaps share the pixels compiled into the program.
QIcon ProgramIcon() {
    QIcon icon;
    for (const IconPicture& picture : app::ProgramIconPictures()) {
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.size,
                           picture.size, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

void app::SetUpApplication() {
    // A write into a pipe whose reader has gone (a CSV saved onto a named pipe) then fails with
    // EPIPE, and one past the file-size limit the process was started under (ulimit -f) with
    // EFBIG: an error box, instead of the signal ending the program, table and all.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setApplicationName(QStringLiteral("Zelmora"));
    // Task bars match the window to the installed zelmora.desktop by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zelmora"));
    // The standard dialogs speak the program's language, whatever the system's is.
    auto* standardTexts = new QTranslator(qApp);
    if (standardTexts->load(QStringLiteral("qtbase_hu"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(standardTexts);
    }
}

std::unique_ptr<TDiagramForm> app::OpenMainWindow(const QStringList& arguments) {
    auto window = std::make_unique<TDiagramForm>();
    // Qt hands a window's icon to the window system twice while it makes the native window, all
    // six sizes (350 KB of pixels) each time. The main window's is made while the program has no
    // icon yet and gets it once, when the icon is set, still before the window is mapped.
    window->winId();
    QApplication::setWindowIcon(ProgramIcon());
    window->show();
    if (arguments.size() > 1) {
        // The open dialog hands over absolute paths; a relative one is taken from where the
        // program was started.
        const QString fileName = QFileInfo(arguments.at(1)).absoluteFilePath();
        TDiagramForm* form = window.get();
        TApplication::Guarded(form, [form, &fileName] { form->OpenPictureFile(fileName); });
    }
    return window;
}
