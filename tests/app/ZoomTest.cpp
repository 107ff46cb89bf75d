#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "platform/TScrollView.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <vector>

namespace {

// A 600 x 400 picture of colours of their own, calibrated so that a point's values are its
// pixel: columns 100 and 500 are x 100 and 500, rows 300 and 100 are y 300 and 100.
class ZoomTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const QString path = folder.filePath("colours.bmp");
        ASSERT_TRUE(MakeColouredPicture(600, 400).save(path));
        Load(path);
        QCoreApplication::processEvents();
        Calibrate({{100, 0}, {500, 0}, {0, 300}, {0, 100}, "100", "500", "300", "100"});
    }

    TScrollView& view() { return *form().ScrollBox1; }
    // The zoom keys, pressed on the view as a user would after a click on it.
    void ZoomKey(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Key(form().PaintBox1, key, Qt::ControlModifier);
        }
    }
    // A wheel turn with Ctrl held over the visible part's point `at`.
    void ControlWheel(QPoint at, int angle) {
        QWidget* viewport = view().viewport();
        QWheelEvent event(QPointF(at), viewport->mapToGlobal(QPointF(at)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &event);
    }
    // The picture pixel a table row was clicked at: its values are its pixel.
    QPoint Point(int row) { return {Cell(0, row).toInt(), Cell(1, row).toInt()}; }
    // The view pixel seen at a point of the visible part.
    zelmora::ViewPoint ViewAt(QPoint visible) {
        const QPoint scroll = view().Position();
        return {scroll.x() + visible.x(), scroll.y() + visible.y()};
    }
};

// At every zoom, what the screen shows under a click is what the click means: enlarged, the
// colour there is the clicked picture pixel's; reduced, the clicked pixel is the one under the
// middle of the view pixel, whose colour is the mean around it. The magnifier shows the
// picture's own pixels around it at 2x, and the keyboard pointer moves a picture pixel a step.
TEST_F(ZoomTest, AClickMeansThePicturePixelDrawnUnderIt) {
    const struct {
        const char* name;
        Qt::Key key;
        int presses;
        const char* label;
    } rows[] = {
        {"12.5 %", Qt::Key_Minus, 7, "12.5 %"}, {"50 %", Qt::Key_Minus, 2, "50 %"},
        {"66.7 %", Qt::Key_Minus, 1, "66.7 %"}, {"100 %", Qt::Key_0, 1, ""},
        {"150 %", Qt::Key_Plus, 1, "150 %"},    {"400 %", Qt::Key_Plus, 4, "400 %"},
        {"1600 %", Qt::Key_Plus, 8, "1600 %"},  {"the whole picture", Qt::Key_9, 1, "145.5 %"},
    };
    form().DataSet->setChecked(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZoomKey(Qt::Key_0);
        ZoomKey(row.key, row.presses);
        EXPECT_EQ(form().ZoomLabel->isVisible(), *row.label != '\0');
        if (*row.label != '\0') {
            EXPECT_EQ(form().ZoomLabel->text().toStdString(), row.label);
        }
        const zelmora::Zoom zoom = window->View().Scale();
        // Spots spread over the part of the visible part that the picture fills, scrolled as far
        // as the scroll bars go.
        view().SetPosition({1500, 1000});
        const zelmora::ViewPoint size = window->View().ViewSize(600, 400);
        const QSize filled(
            std::min<int>(view().viewport()->width(), int(size.x) - view().Position().x()),
            std::min<int>(view().viewport()->height(), int(size.y) - view().Position().y()));
        for (const QPoint spot : {QPoint(filled.width() / 7, filled.height() / 5),
                                  QPoint(filled.width() / 2, filled.height() / 3),
                                  QPoint(filled.width() - 40, filled.height() - 30)}) {
            SCOPED_TRACE(testing::Message() << "spot " << spot.x() << "," << spot.y());
            // No marks of earlier clicks, and the view where the pointer keys left it.
            driver::EmptyTable(*window);
            view().SetPosition({1500, 1000});
            const QImage shown = Shown(view().viewport());
            const zelmora::ViewPoint at = ViewAt(spot);
            MoveOnView(int(at.x), int(at.y));
            ClickView(int(at.x), int(at.y));
            const QPoint clicked = Point(1);
            if (zoom.Reduces()) {
                const double centre =
                    (double(at.x) + 0.5) * double(zoom.Denominator()) / double(zoom.Numerator());
                EXPECT_LE(std::abs(clicked.x() + 0.5 - centre),
                          0.5 * double(zoom.Denominator()) / double(zoom.Numerator()));
            } else {
                EXPECT_EQ(shown.pixelColor(spot), PixelColour(clicked.x(), clicked.y()));
            }
            // Five pixels left of and up from the pointer's pixel, 10 magnifier pixels over.
            EXPECT_EQ(Grab(form().MagniGlass).pixelColor(36 - 10, 35 - 10),
                      PixelColour(clicked.x() - 5, clicked.y() - 5));
            form().PaintBox1->setFocus();
            Key(form().PaintBox1, Qt::Key_Right);
            Key(form().PaintBox1, Qt::Key_Space);
            EXPECT_EQ(Point(2), clicked + QPoint(1, 0));
        }
    }
}

// The marks, the markers' dotted lines and the rulers' triangles are drawn where their picture
// pixels are, scrolled and zoomed in or out: read off the screen.
TEST_F(ZoomTest, MarksLinesAndTrianglesStayOnTheirPixels) {
    form().DataSet->setChecked(true);
    ClickView(250, 150);
    ClickView(260, 170);
    form().AxisSet->setChecked(true);
    const QColor mark(220, 0, 220);
    for (const auto& [key, presses] : {std::pair{Qt::Key_Plus, 4}, std::pair{Qt::Key_Minus, 2}}) {
        ZoomKey(Qt::Key_0);
        ZoomKey(key, presses);
        const zelmora::ViewTransform transform = window->View();
        SCOPED_TRACE(transform.Scale().Percent());
        view().SetPosition({700, 400});
        const zelmora::ViewTransform scrolled = window->View();
        const QImage shown = Shown(view().viewport());
        auto seen = [&scrolled](int column, int row) {
            const zelmora::ViewPoint at = scrolled.ToVisible(scrolled.ToView({column, row}));
            return QPoint(int(at.x), int(at.y));
        };
        for (const QPoint point : {QPoint(250, 150), QPoint(260, 170)}) {
            const QPoint centre = seen(point.x(), point.y());
            if (!shown.rect().contains(centre)) {
                continue;
            }
            EXPECT_EQ(shown.pixelColor(centre), mark);
            EXPECT_EQ(shown.pixelColor(centre + QPoint(3, 0)), mark);
            EXPECT_EQ(shown.pixelColor(centre - QPoint(0, 3)), mark);
            EXPECT_EQ(shown.pixelColor(centre + QPoint(4, 0)), QColor(Qt::white));
        }
        // The x-minimum marker's line runs down its column's view column, dotted.
        const int lineColumn = seen(100, 0).x();
        if (lineColumn >= 0 && lineColumn < shown.width()) {
            for (int y = 10; y < 14; ++y) {
                EXPECT_EQ(
                    shown.pixelColor(lineColumn, y),
                    QColor((lineColumn + view().Position().x() + y + view().Position().y()) % 2 == 0
                               ? Qt::black
                               : Qt::white));
            }
        }
        // The rulers' triangles have their tips beside the markers' view column and row.
        const QPoint yMin = seen(0, 300);
        if (yMin.y() >= 0 && yMin.y() < view().viewport()->height()) {
            EXPECT_EQ(Grab(form().yAxis).pixelColor(15, yMin.y()), QColor(Qt::black));
        }
        const QPoint xMax = seen(500, 0);
        if (xMax.x() >= 0 && xMax.x() < view().viewport()->width()) {
            EXPECT_EQ(Grab(form().xAxis).pixelColor(16 + xMax.x(), 15), QColor(Qt::black));
        }
    }
}

// Ctrl+wheel zooms a step a notch about the pointer; the plain wheel still scrolls; Ctrl+0 and a
// new picture bring back the view of 100 %.
TEST_F(ZoomTest, CtrlWheelZoomsAboutThePointerAndCtrl0ComesBack) {
    const QString large = folder.filePath("large.bmp");
    ASSERT_TRUE(MakeColouredPicture(3000, 2000).save(large));
    Load(large);
    QCoreApplication::processEvents();
    view().SetPosition({1000, 700});
    const QPoint pointer(300, 200);
    ControlWheel(pointer, 120);
    EXPECT_EQ(form().ZoomLabel->text(), "150 %");
    EXPECT_EQ(window->View().ToPicture(ViewAt(pointer)), (zelmora::ViewPixel{1300, 900}));
    EXPECT_EQ(form().PaintBox1->size(), QSize(4500, 3000));
    // Half a notch twice, as a touchpad turns it, makes one step.
    ControlWheel(pointer, 60);
    EXPECT_EQ(form().ZoomLabel->text(), "150 %");
    ControlWheel(pointer, 60);
    EXPECT_EQ(form().ZoomLabel->text(), "200 %");
    EXPECT_EQ(window->View().ToPicture(ViewAt(pointer)), (zelmora::ViewPixel{1300, 900}));
    ControlWheel(pointer, -360);
    EXPECT_EQ(form().ZoomLabel->text(), "66.7 %");
    // Reduced, the pointer's picture pixel moves by less than a view pixel's width.
    const zelmora::ViewPixel under = window->View().ToPicture(ViewAt(pointer));
    EXPECT_LE(std::abs(under.column - 1300), 1);
    EXPECT_LE(std::abs(under.row - 900), 1);

    ZoomKey(Qt::Key_9);
    EXPECT_EQ(form().ZoomLabel->text(), "29.1 %");
    EXPECT_FALSE(view().horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view().verticalScrollBar()->isVisible());

    ZoomKey(Qt::Key_0);
    EXPECT_FALSE(form().ZoomLabel->isVisible());
    EXPECT_EQ(form().PaintBox1->size(), QSize(3000, 2000));

    ZoomKey(Qt::Key_Plus, 2);
    const QString path = SaveChart(folder, "chart.bmp");
    Load(path);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().ZoomLabel->isVisible());
    EXPECT_EQ(window->View().Scale(), zelmora::Zoom());
    EXPECT_EQ(Grab(form().PaintBox1).pixelColor(0, 0), QColor(10, 20, 30));
}

} // namespace
