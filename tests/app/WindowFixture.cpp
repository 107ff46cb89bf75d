#include "app/WindowFixture.h"

#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

void WindowTest::SetUp() {
    window = std::make_unique<TDiagramForm>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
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

void WindowTest::ClickView(int x, int y, Qt::MouseButton button) {
    QTest::mousePress(form().PaintBox1, button, Qt::NoModifier, QPoint(x, y));
    QTest::mouseRelease(form().PaintBox1, button, Qt::NoModifier, QPoint(x, y));
}

void WindowTest::MoveOnView(int x, int y) {
    QTest::mouseMove(form().PaintBox1, QPoint(x, y));
}

void WindowTest::SetMarker(const char* choice, int x, int y) {
    const QString name = QString::fromLatin1(choice);
    AnswerNextModal([name](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(name)->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ClickView(x, y);
}

QImage WindowTest::Grab(QWidget* widget) {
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
