#include "app/WindowFixture.h"

#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

void WindowTest::SetUp() {
    window = std::make_unique<TDiagramForm>();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::TearDown() {
    // Tests leave points in the table; the close question is tested on its own.
    window->Form().DataGrid->SetRowCount(2);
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
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void WindowTest::ClickView(int x, int y, Qt::MouseButton button) {
    SendMouse(form().PaintBox1, QEvent::MouseButtonPress, QPoint(x, y), button);
    SendMouse(form().PaintBox1, QEvent::MouseButtonRelease, QPoint(x, y), button);
}

void WindowTest::MoveOnView(int x, int y) {
    SendMouse(form().PaintBox1, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
}

void WindowTest::SetMarker(const char* choice, int x, int y) {
    const QString name = QString::fromLatin1(choice);
    AnswerNextModal([name](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(name)->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ClickView(x, y);
}

void WindowTest::Calibrate(int xMinColumn, int xMaxColumn, int yMinRow, int yMaxRow,
                           const char* xmin, const char* xmax, const char* ymin, const char* ymax) {
    SetMarker("xMin", xMinColumn, 0);
    SetMarker("xMax", xMaxColumn, 0);
    SetMarker("yMin", 0, yMinRow);
    SetMarker("yMax", 0, yMaxRow);
    form().xmin->setText(xmin);
    form().xmax->setText(xmax);
    form().ymin->setText(ymin);
    form().ymax->setText(ymax);
}

void WindowTest::CalibrateTenByTen() {
    Calibrate(100, 200, 200, 100, "0", "10", "0", "10");
    form().DataSet->setChecked(true);
}

void WindowTest::SaveAsTyped(const QString& path) {
    AnswerNextModal([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (name == nullptr) {
            modal->close();
            return;
        }
        for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
            view->clearSelection();
        }
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(form().SaveButton, Qt::LeftButton);
}

QImage WindowTest::Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage WindowTest::Shown(QWidget* widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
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
    for (int t = 50; t <= 350; t += 50) {
        painter.drawLine(t, 250, t, 255);
    }
    for (int t = 50; t <= 250; t += 50) {
        painter.drawLine(45, t, 50, t);
    }
    painter.end();
    chart.setPixelColor(0, 0, QColor(10, 20, 30));
    return chart;
}

QString SaveChart(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    MakeChart().save(path);
    return path;
}

QString SaveBytes(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}
