/*
 * Builds a real main window for a test, plays user input into it and reads back what it shows.
 * Mouse work on the picture view goes to the shared driver, while keys, menus and dialogs are
 * handled here with Qt's test events. An answer to a dialog is set up before the click that opens
 * it, since that click does not return until the dialog closes. The free functions at the end make
 * pictures whose pixels are known in advance.
 */
#include "support/WindowFixture.h"

#include "SeriesList.h"
#include "support/ChartAxes.h"
#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <cstdio>

void WindowTest::SetUp() {
    window = std::make_unique<TDiagramForm>();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::TearDown() {
    // Tests leave points in the table; the close question is tested on its own.
    driver::EmptyTable(*window);
    window.reset();
}

// The window is built before the default locale changes, so Hungarian applies to what reads the
// default from then on.
void HungarianWindowTest::SetUp() {
    WindowTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

// Sets the C locale rather than a remembered one, and does so before the window is emptied and
// destroyed.
void HungarianWindowTest::TearDown() {
    QLocale::setDefault(QLocale::c());
    WindowTest::TearDown();
}

void WindowTest::Load(const QString& path) {
    driver::LoadPicture(*window, path);
}

QString WindowTest::LoadRefused(const QString& path) {
    ChooseFileInNextDialog(path);
    // A cursor no answer can return: what the box found as the override cursor replaces it.
    const QCursor busy(Qt::WaitCursor);
    // If no box opens, this still points at busy, and the null check after the click fails.
    const QCursor* cursorUnderBox = &busy;
    // The handler writes to a local by reference, so it has to run before this function returns.
    AnswerNextModal(ExpectedModal::MessageBox(QStringLiteral("A(z) „")), [&cursorUnderBox](
                                                                             QWidget* box) {
        cursorUnderBox = QGuiApplication::overrideCursor();
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
    });
    QTest::mouseClick(form().LoadButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(cursorUnderBox, nullptr) << "the busy cursor outlived the load";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    return LastModalText();
}

void WindowTest::ClickView(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    driver::ClickView(*window, x, y, button, modifiers);
}

void WindowTest::MoveOnView(int x, int y) {
    driver::MoveOnView(*window, x, y);
}

void WindowTest::Activate() {
    if (!window->isActiveWindow()) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
}

void WindowTest::Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Activate();
    QTest::keyClick(widget, key, modifiers);
}

// Rows count the header as 0, as in Cell, but setCurrentCell counts from the first data row and
// takes the row first: column 1, row 3 becomes setCurrentCell(2, 1).
void WindowTest::TypeIntoCell(int col, int row, Qt::Key digit) {
    Activate();
    TStringGrid& grid = window->Series().Current().Grid();
    grid.setFocus();
    grid.setCurrentCell(row - 1, col);
    QTest::keyClick(&grid, digit);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Focus must have moved from the grid to an editor, or Return would go to the grid and commit
    // nothing.
    ASSERT_NE(QApplication::focusWidget(), &grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits from a queued call
}

// The menu has to be open once sendEvent returns, so this suits a menu shown without blocking. If
// two entries share the text, the last one is triggered.
void WindowTest::ChooseInMenu(QWidget* widget, QPoint at, const QString& text) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            chosen = action;
        }
    }
    ASSERT_NE(chosen, nullptr) << text.toStdString();
    // Closed first so that the action runs with no popup in the way; the action must outlive the
    // close.
    menu->close();
    chosen->trigger();
}

void WindowTest::SetMarker(const char* choice, int x, int y, Qt::KeyboardModifiers modifiers) {
    driver::SetMarker(*window, choice, x, y, modifiers);
}

void WindowTest::Calibrate(const driver::Scale& scale) {
    driver::Calibrate(*window, scale);
}

// Ten pixels make one unit and y grows upwards: pixel (130, 160) is the point (3, 4).
void WindowTest::CalibrateTenByTen() {
    Calibrate({{100, 0}, {200, 0}, {0, 200}, {0, 100}, "0", "10", "0", "10"});
    form().DataSet->setChecked(true);
}

void WindowTest::SetRows(const TableRows& rows) {
    TStringGrid& grid = window->Series().Current().Grid();
    // One row more than the data, for the header: two pairs give three rows and fill rows 1 and 2;
    // no pairs leave the header alone.
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        grid.SetCells(0, static_cast<int>(r) + 1, rows[r].first);
        grid.SetCells(1, static_cast<int>(r) + 1, rows[r].second);
    }
}

void WindowTest::SaveAs(const QString& path) {
    ChooseFileInNextDialog(path);
    QTest::mouseClick(form().SaveButton, Qt::LeftButton);
}

QImage WindowTest::Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage WindowTest::Shown(QWidget* widget) {
    // Delivers pending repaints only; other queued events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QString WindowTest::Cell(int col, int row) {
    return window->Series().Current().Grid().Cells(col, row);
}

void WindowTest::ExpectNoMarkerOnTheRulers() {
    for (QWidget* ruler :
         {static_cast<QWidget*>(form().xAxis), static_cast<QWidget*>(form().yAxis)}) {
        SCOPED_TRACE(ruler->objectName().toStdString());
        const QImage image = Grab(ruler);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_NE(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
            }
        }
    }
}

QImage MakeChart() {
    QImage chart(400, 300, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    // A QRect made from two corners includes both, so its right edge is 350 and its bottom 250.
    DrawChartAxes(painter, QRect(QPoint(50, 50), QPoint(350, 250)), 50);
    painter.end();
    chart.setPixelColor(0, 0, QColor(10, 20, 30));
    return chart;
}

QString SaveChart(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    MakeChart().save(path);
    return path;
}

// Pixel (300, 520) gives (44, 8, 18). Colours stay unique while x and y are below 4096, where blue
// reaches 255.
QColor PixelColour(int x, int y) {
    return QColor(x % 256, y % 256, 16 * (x / 256) + y / 256);
}

QImage MakeColouredPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // Fetched for each row because QImage pads rows to four bytes: five pixels use 15 bytes of
        // 16.
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QColor c = PixelColour(x, y);
            line[3 * x] = uchar(c.red());
            line[3 * x + 1] = uchar(c.green());
            line[3 * x + 2] = uchar(c.blue());
        }
    }
    return image;
}

namespace {

// Split in two because a hex escape takes in every hex digit after it, and the b would join \xE1.
const char* const kLatin2Name = "t\xE1"
                                "bla-\xF5.bmp";

} // namespace

// Saved under a plain name, then renamed by bytes, since a QString cannot carry these bytes to
// save().
QByteArray SaveChartUnderLatin2Name(const QTemporaryDir& folder) {
    const QByteArray path = QFile::encodeName(folder.path()) + '/' + kLatin2Name;
    const QString chart = SaveChart(folder, "latin2.bmp");
    EXPECT_EQ(std::rename(QFile::encodeName(chart).constData(), path.constData()), 0);
    return path;
}

QString Latin2NameAsText(const QTemporaryDir& folder) {
    return QFile::decodeName(QFile::encodeName(folder.path()) + '/' + kLatin2Name);
}
