/*
 * Drives a shown diagram window through clicks, key presses and dialog answers, so that tests can
 * load a chart, set markers, calibrate, save and read the table. Where an action opens a dialog,
 * its answer is registered before the click, because a modal dialog holds up the click until it
 * closes. Mouse input on the view goes through one helper that builds the events itself. The chart
 * functions at the end make a small image with known axes to load.
 */
#include "app/WindowFixture.h"

#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

void WindowTest::SetUp() {
    window = std::make_unique<TDiagramForm>();
    window->show();
    window->activateWindow();
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which can
    // rely on window because it is already set.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::TearDown() {
    // Tests leave points in the table; the close question is tested on its own.
    window->Form().DataGrid->SetRowCount(2);
    // With the table cut to two rows, row 1 is the last one left, so blanking its two cells
    // removes the remaining point.
    window->Form().DataGrid->SetCells(0, 1, QString());
    window->Form().DataGrid->SetCells(1, 1, QString());
    window.reset();
}

void WindowTest::Load(const QString& path) {
    ChooseFileInNextDialog(path);
    QTest::mouseClick(form().LoadButton, Qt::LeftButton);
}

namespace {

// Sent directly: QTest's mouse helpers take the point (0, 0) for "the widget's centre".
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A press reports its button as held. A release reports none, since that button is already up,
    // and a move is sent here with no button at all.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void WindowTest::ClickView(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    SendMouse(form().PaintBox1, QEvent::MouseButtonPress, QPoint(x, y), button, modifiers);
    SendMouse(form().PaintBox1, QEvent::MouseButtonRelease, QPoint(x, y), button, modifiers);
}

void WindowTest::MoveOnView(int x, int y) {
    SendMouse(form().PaintBox1, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
}

// The choice must be the object name of a radio button in the dialog that the click opens. Return
// then presses the dialog's default button.
void WindowTest::SetMarker(const char* choice, int x, int y, Qt::KeyboardModifiers modifiers) {
    const QString name = QString::fromLatin1(choice);
    AnswerNextModal([name](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(name)->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ClickView(x, y, Qt::LeftButton, modifiers);
}

// Columns 100 to 200 and rows 200 to 100 each span 0 to 10, so on linear axes pixel (150, 150)
// stands for (5, 5). The y minimum has the larger row because rows count downwards.
void WindowTest::CalibrateTenByTen() {
    SetMarker("xMin", 100, 0);
    SetMarker("xMax", 200, 0);
    SetMarker("yMin", 0, 200);
    SetMarker("yMax", 0, 100);
    form().xmin->setText("0");
    form().xmax->setText("10");
    form().ymin->setText("0");
    form().ymax->setText("10");
    form().DataSet->setChecked(true);
}

void WindowTest::SaveAsTyped(const QString& path) {
    AnswerNextModal([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        // Any other modal, or a file dialog without this line edit, is closed so that the click on
        // the save button can return.
        if (name == nullptr) {
            modal->close();
            return;
        }
        // Selections are dropped before the name is set, so that the typed path and not a selected
        // entry is what the dialog accepts.
        for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
            view->clearSelection();
        }
        name->setText(path);
        // QFileDialog makes accept() protected. Calling it through QDialog is allowed and, as it
        // is virtual, still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(form().SaveButton, Qt::LeftButton);
}

QImage WindowTest::Grab(QWidget* widget) {
    // One fixed format lets tests compare images and pixels without depending on what the grab
    // returned.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString WindowTest::Cell(int col, int row) {
    return form().DataGrid->Cells(col, row);
}

QImage MakeChart() {
    QImage chart(400, 300, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setPen(Qt::black);
    painter.drawLine(50, 250, 350, 250);
    painter.drawLine(50, 50, 50, 250);
    // Ticks stand every 50 pixels from the origin at (50, 250): seven below the x axis and, in the
    // next loop, five left of the y axis.
    for (int t = 50; t <= 350; t += 50) {
        painter.drawLine(t, 250, t, 255);
    }
    for (int t = 50; t <= 250; t += 50) {
        painter.drawLine(45, t, 50, t);
    }
    painter.end();
    // A colour found nowhere else in the chart, with three different channels, shows a swap of
    // channels or a wrong corner. It is set after the painter has ended, so nothing is still
    // painting on the image.
    chart.setPixelColor(0, 0, QColor(10, 20, 30));
    return chart;
}

QString SaveChart(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    // The suffix of the name picks the image format, as save() is given none.
    MakeChart().save(path);
    return path;
}
