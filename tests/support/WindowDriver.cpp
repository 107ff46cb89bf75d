/*
 * Works the diagram window as a user would, with mouse events on its view, clicks on its buttons
 * and answers to the dialogs these open. Events are delivered synchronously, so their handlers
 * have run when a helper returns, and an answer to a dialog is queued before the click that opens
 * it. The higher helpers build on the lower ones: Calibrate on SetMarkers, that on SetMarker, and
 * that on ClickView.
 */
#include "support/WindowDriver.h"

#include "Diagram.h"
#include "SeriesList.h"
#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

namespace driver {

namespace {

// Sent directly: QTest's mouse helpers take the point (0, 0) for "the widget's centre".
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The buttons down after the event: a press or a dragging move has its button held, while a
    // release of the same button leaves none.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && button != Qt::NoButton)
            ? Qt::MouseButtons(button)
            : Qt::NoButton;
    // A move tells the buttons held, and no button of its own.
    const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), which, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// A dialog that a handler runs with exec() holds this call until it is closed.
void ClickView(TDiagramForm& window, int x, int y, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
    QWidget* view = window.Form().PaintBox1;
    SendMouse(view, QEvent::MouseButtonPress, QPoint(x, y), button, modifiers);
    SendMouse(view, QEvent::MouseButtonRelease, QPoint(x, y), button, modifiers);
}

void DragView(TDiagramForm& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    QWidget* view = window.Form().PaintBox1;
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    // One move straight to the end point, with the left button held and none of its own; the view
    // gets no points in between.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(view, &move);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
}

void MoveOnView(TDiagramForm& window, int x, int y) {
    // With NoButton the move has nothing held, so the view sees a hover and not a drag.
    SendMouse(window.Form().PaintBox1, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
}

void DragOnView(TDiagramForm& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    QWidget* view = window.Form().PaintBox1;
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    // Passing the left button makes SendMouse report it as held, which is what tells this move
    // from MoveOnView's.
    SendMouse(view, QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
}

// choice must be the object name of a radio button in the dialog.
void SetMarker(TDiagramForm& window, const char* choice, int x, int y,
               Qt::KeyboardModifiers modifiers) {
    const QString name = QString::fromLatin1(choice);
    // The name is captured by value, as the lambda runs later, from inside the dialog. Queued
    // after the click, the answer would come too late.
    AnswerNextModal(ExpectedModal::Dialog("TAxleForm"), [name](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(name)->setChecked(true);
        // In a QDialog, Return presses the default button.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ClickView(window, x, y, Qt::LeftButton, modifiers);
}

void LoadPicture(TDiagramForm& window, const QString& path) {
    // Queued first, since the click may not return until the file dialog is closed.
    ChooseFileInNextDialog(path);
    QTest::mouseClick(window.Form().LoadButton, Qt::LeftButton);
}

// The series themselves stay; they are left with the header row and one blank row.
void EmptyTable(TDiagramForm& window) {
    for (int i = 0; i < window.Series().Count(); ++i) {
        TStringGrid& grid = window.Series().At(i).Grid();
        // Shrinking the grid does away with the further points, but row 1 remains and is blanked
        // cell by cell.
        grid.SetRowCount(2);
        grid.SetCells(0, 1, QString());
        grid.SetCells(1, 1, QString());
    }
}

// The first series goes into the current one, and NewSeries must make each later one current
// before it is filled.
void FillSeries(TDiagramForm& window, int series, int points,
                const std::function<std::pair<QString, QString>(int s, int r)>& cell) {
    for (int s = 0; s < series; ++s) {
        if (s > 0) {
            window.NewSeries();
        }
        TStringGrid& grid = window.Series().Current().Grid();
        // Row 0 is the header, so 3 points need 4 rows and go into rows 1 to 3. cell gets s
        // counted from 0 but r from 1.
        grid.SetRowCount(points + 1);
        for (int r = 1; r <= points; ++r) {
            const auto [x, y] = cell(s, r);
            grid.SetCells(0, r, x);
            grid.SetCells(1, r, y);
        }
    }
}

// Each marker's dialog is finished before the next click is sent, so one answer at a time is
// enough.
void SetMarkers(TDiagramForm& window, const Scale& scale) {
    SetMarker(window, "xMin", scale.xMin.x(), scale.xMin.y());
    SetMarker(window, "xMax", scale.xMax.x(), scale.xMax.y());
    SetMarker(window, "yMin", scale.yMin.x(), scale.yMin.y());
    SetMarker(window, "yMax", scale.yMax.x(), scale.yMax.y());
}

// The markers go through their dialogs, but the axis values are set straight in the form's fields,
// read as UTF-8.
void Calibrate(TDiagramForm& window, const Scale& scale) {
    SetMarkers(window, scale);
    Ui::TDiagramForm& form = window.Form();
    form.xmin->setText(QString::fromUtf8(scale.xmin));
    form.xmax->setText(QString::fromUtf8(scale.xmax));
    form.ymin->setText(QString::fromUtf8(scale.ymin));
    form.ymax->setText(QString::fromUtf8(scale.ymax));
}

} // namespace driver
