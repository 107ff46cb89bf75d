// The floor under the start-up figure: a Qt program that makes its application object and shows one
// white window of the given size, nothing else. ViewBench starts it in the same rounds as the
// program, so that the figure can be told apart from what any Qt window costs on this machine at
// that minute.
//
//   BareQtWindow width height

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <string>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        return 2;
    }
    QWidget window;
    window.resize(std::stoi(argv[1]), std::stoi(argv[2]));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    return QApplication::exec();
}
