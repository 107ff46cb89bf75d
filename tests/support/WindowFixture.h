#pragma once

#include "Diagram.h"
#include "support/FileBytes.h"
#include "support/WindowDriver.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// Point table rows as (x, y) texts, the header left out.
using TableRows = std::vector<std::pair<QString, QString>>;

// A shown main window and a temporary folder for the files a test writes.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Ui::TDiagramForm& form() { return window->Form(); }
    // Loads a picture file through the real open dialog.
    void Load(const QString& path);
    // Chooses a file the program refuses in the open dialog and accepts the one error box that
    // follows; returns that box's text. The load's busy cursor must be gone when the box shows.
    QString LoadRefused(const QString& path);
    // A mouse press on the picture view.
    void ClickView(int x, int y, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void MoveOnView(int x, int y);
    // Makes the window the active one: shortcuts work in the active window only, and the
    // offscreen platform leaves the window inactive when a dialog over it closes.
    void Activate();
    // A key pressed on a widget of the window, made active first.
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types a one-digit text into the current series' data cell as a user does: the key opens the
    // editor, Return commits it. The cell stays the current, selected one.
    void TypeIntoCell(int col, int row, Qt::Key digit);
    // Opens the context menu of the widget at `at` and triggers its entry of this text.
    void ChooseInMenu(QWidget* widget, QPoint at, const QString& text);
    // Sets one marker through the real scale point dialog; choice is the radio button's name.
    void SetMarker(const char* choice, int x, int y,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The four markers through the dialog, then the values put into the scale boxes.
    void Calibrate(const driver::Scale& scale);
    // Data entry on a calibration where columns 100..200 are x 0..10 and rows 200..100 are
    // y 0..10, so that ClickPoint(a, b) clicks pixel (100 + 10a, 200 - 10b), the point (a, b).
    void CalibrateTenByTen();
    static QPoint TenByTenPixel(int a, int b) { return {100 + 10 * a, 200 - 10 * b}; }
    void ClickPoint(int a, int b) {
        const QPoint pixel = TenByTenPixel(a, b);
        ClickView(pixel.x(), pixel.y());
    }
    // The current series' table holds exactly these rows below its header.
    void SetRows(const TableRows& rows);
    // Saves through the real save dialog, the whole path typed into its file-name box.
    void SaveAs(const QString& path);
    // What a paint box shows when it paints now.
    QImage Grab(QWidget* widget);
    // What the window shows of a widget on the screen once the repaints asked for are done: a
    // widget that asked for none still shows what it painted last.
    QImage Shown(QWidget* widget);
    // A cell of the current series' table.
    QString Cell(int col, int row);
    // Neither ruler shows a marker triangle (a black pixel).
    void ExpectNoMarkerOnTheRulers();

    std::unique_ptr<TDiagramForm> window;
    QTemporaryDir folder;
};

// The same in a Hungarian locale (the decimal comma, Windows-1250), put back after the test.
class HungarianWindowTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A 400 x 300 white chart with a black x axis along row 250 from column 50 to 350 and a y axis
// along column 50 from row 50 to 250, tick marks every 50 pixels. Its top-left pixel is
// (10, 20, 30), a colour nothing else in the window paints, so that the view's pixel (0, 0) tells
// a test that the view shows this chart from its origin.
QImage MakeChart();
// Saves the chart in the folder under the name, in the format the name's extension says; its path.
QString SaveChart(const QTemporaryDir& folder, const QString& name);

// A picture whose every pixel has a colour of its own: (x mod 256, y mod 256, 16 (x div 256) +
// y div 256), so a colour seen in the view or the magnifier tells which picture pixel it shows.
QColor PixelColour(int x, int y);
QImage MakeColouredPicture(int width, int height);
// Saves the chart as a BMP under a name that is ISO-8859-2 text, as an old archive holds it
// ("tábla-ő.bmp", no UTF-8); the path's bytes.
QByteArray SaveChartUnderLatin2Name(const QTemporaryDir& folder);
// The same path as the program's text of it shows it: a replacement character for each byte that
// is no UTF-8.
QString Latin2NameAsText(const QTemporaryDir& folder);
