// Straightening the picture in scale entry, through the real window: Ctrl+R shows the plot
// frame's corners as handles (found, or placed by four clicks), the mouse and the keyboard move
// them, Enter straightens the picture with the markers carried along, and Ctrl+Z or Ctrl+R brings
// the original back.

#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "core/ZipArchive.h"
#include "platform/TPicture.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cmath>

namespace {

// The frame of the test chart, (60, 40) to (340, 240) of a 400 x 300 picture, turned by 2 degrees
// about the picture's middle as a scanner turns a page.
constexpr double kTurn = 2 * M_PI / 180;
zelmora::FramePoint Turned(double column, double row) {
    const double c = column - 200;
    const double r = row - 150;
    return {200 + std::cos(kTurn) * c - std::sin(kTurn) * r,
            150 + std::sin(kTurn) * c + std::cos(kTurn) * r};
}
const std::array<zelmora::FramePoint, 4> kCorners{Turned(60, 40), Turned(340, 40), Turned(340, 240),
                                                  Turned(60, 240)};

QPointF At(double column, double row) {
    const zelmora::FramePoint p = Turned(column, row);
    return {p.column + 0.5, p.row + 0.5}; // a painter's pixel centres lie at half pixels
}

QImage TurnedChart() {
    QImage chart(400, 300, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    const QPointF corners[] = {At(60, 40), At(340, 40), At(340, 240), At(60, 240)};
    for (int i = 0; i < 4; ++i) {
        painter.drawLine(corners[i], corners[(i + 1) % 4]);
    }
    for (double column = 100; column < 340; column += 40) {
        painter.drawLine(At(column, 240), At(column, 246));
    }
    painter.setPen(QPen(Qt::red, 2));
    for (double column = 64; column < 336; column += 2) {
        painter.drawLine(At(column, 140 - 60 * std::sin(column / 40)),
                         At(column + 2, 140 - 60 * std::sin((column + 2) / 40)));
    }
    return chart;
}

class StraightenTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        original = TurnedChart();
        const QString path = folder.filePath("turned.png");
        ASSERT_TRUE(original.save(path));
        Load(path);
    }
    void Straighten() { Key(form().PaintBox1, Qt::Key_R, Qt::ControlModifier); }
    // A white picture without a frame to find.
    void LoadBlankPicture() {
        QImage blank(300, 200, QImage::Format_RGB888);
        blank.fill(Qt::white);
        const QString path = folder.filePath("blank.png");
        ASSERT_TRUE(blank.save(path));
        Load(path);
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Key(form().PaintBox1, key, modifiers);
    }
    QImage Pixels() {
        const TPicture& shown = *window->Picture();
        return shown.ReadRgb(QRect(0, 0, shown.Width(), shown.Height()));
    }
    std::array<std::int32_t, 4> Markers() {
        const zelmora::Calibration& c = window->CalibrationRecord();
        return {c.xMinPixel, c.xMaxPixel, c.yMinPixel, c.yMaxPixel};
    }
    QPoint ViewOf(zelmora::ViewPixel pixel) {
        const zelmora::ViewPoint at = window->View().ToView(pixel);
        return {int(at.x), int(at.y)};
    }

    QImage original;
};

bool Dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

TEST_F(StraightenTest, CtrlRShowsTheFrameCornersAsHandlesUntilEscapeOrDataEntry) {
    Straighten();
    ASSERT_TRUE(window->Corners());
    const zelmora::CornerHandles& handles = *window->Corners();
    ASSERT_TRUE(handles.Complete());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(handles.Corners()[i].column, kCorners[i].column, 1) << i;
        EXPECT_NEAR(handles.Corners()[i].row, kCorners[i].row, 1) << i;
    }
    EXPECT_TRUE(window->StraightenHint().isVisible());
    EXPECT_TRUE(window->StraightenHint().text().startsWith("Kiegyenesítés: húzza a sarkokat"));
    // The hint keeps to the view's bottom-left corner, below a picture smaller than the view.
    EXPECT_EQ(window->StraightenHint().geometry().bottom() + 1,
              form().ScrollBox1->viewport()->height());
    EXPECT_EQ(window->StraightenHint().x(), 0);
    // A handle is a dark ring with a light one inside around its corner's pixel.
    const QPoint topLeft = ViewOf(handles.Pixel(0));
    const QImage view = Shown(form().PaintBox1);
    EXPECT_EQ(view.pixel(topLeft + QPoint(-5, -5)), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(topLeft + QPoint(-4, -4)), qRgb(255, 255, 255));

    Press(Qt::Key_Escape);
    EXPECT_FALSE(window->Corners());
    EXPECT_FALSE(window->StraightenHint().isVisible());
    EXPECT_FALSE(window->Straightened());

    Straighten();
    ASSERT_TRUE(window->Corners());
    form().DataSet->setChecked(true);
    EXPECT_FALSE(window->Corners());
    // In data entry Ctrl+R does nothing.
    Straighten();
    EXPECT_FALSE(window->Corners());
    EXPECT_EQ(Pixels(), original.convertToFormat(QImage::Format_RGB32));
}

TEST_F(StraightenTest, EnterStraightensTheFrameWithTheMarkersAndUndoBringsTheOriginalBack) {
    // Markers on the turned axes: x where the bottom side starts, y at the top of the left side.
    const QPoint bottomLeft(int(std::lround(kCorners[3].column)),
                            int(std::lround(kCorners[3].row)));
    SetMarker("xMin", bottomLeft.x(), 280);
    SetMarker("yMax", 20, int(std::lround(kCorners[0].row)));
    const std::array<std::int32_t, 4> before = Markers();
    SetRows({{"1", "2"}, {"3,5", "4"}});

    Straighten();
    Press(Qt::Key_Return);
    ASSERT_TRUE(window->Straightened());
    EXPECT_FALSE(window->Corners());
    const zelmora::Straightening step = *window->Straightened();
    EXPECT_TRUE(step.rotation);
    EXPECT_EQ(window->Picture()->Width(), step.width);
    EXPECT_EQ(window->Picture()->Height(), step.height);
    EXPECT_NEAR(step.frame.right - step.frame.left, 280, 1);
    EXPECT_NEAR(step.frame.bottom - step.frame.top, 200, 1);
    // The frame's sides now run along one column and one row each.
    const QImage straight = Pixels();
    for (int row = step.frame.top + 5; row <= step.frame.bottom - 5; row += 5) {
        EXPECT_TRUE(Dark(straight.pixel(step.frame.left, row))) << row;
        EXPECT_TRUE(Dark(straight.pixel(step.frame.right, row))) << row;
    }
    for (int column = step.frame.left + 5; column <= step.frame.right - 5; column += 5) {
        EXPECT_TRUE(Dark(straight.pixel(column, step.frame.top))) << column;
        EXPECT_TRUE(Dark(straight.pixel(column, step.frame.bottom))) << column;
    }
    EXPECT_NEAR(Markers()[0], step.frame.left, 1);
    EXPECT_EQ(Markers()[1], -1);
    EXPECT_NEAR(Markers()[3], step.frame.top, 1);
    EXPECT_EQ(Cell(0, 2), "3,5");

    // Ctrl+Z in scale entry takes the straightening back, the markers as they were.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(window->Straightened());
    EXPECT_EQ(Pixels(), original.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Markers(), before);

    // Ctrl+R again does the same; a marker set since goes back along the frame's axes.
    Straighten();
    Press(Qt::Key_Enter);
    ASSERT_TRUE(window->Straightened());
    SetMarker("yMin", 20, window->Straightened()->frame.bottom);
    Straighten();
    EXPECT_FALSE(window->Straightened());
    EXPECT_EQ(Pixels(), original.convertToFormat(QImage::Format_RGB32));
    EXPECT_NEAR(Markers()[2], kCorners[3].row, 1);
    EXPECT_EQ(Markers()[0], before[0]);

    // In data entry Ctrl+Z stays with the table; a new picture forgets the straightening.
    Straighten();
    Press(Qt::Key_Return);
    form().DataSet->setChecked(true);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->Straightened());
    Load(SaveChart(folder, "chart.bmp"));
    EXPECT_FALSE(window->Straightened());
    EXPECT_EQ(window->Picture()->Width(), 400);
}

TEST_F(StraightenTest, HandlesAreDraggedOrPickedWithTabAndMovedWithTheArrows) {
    Key(form().PaintBox1, Qt::Key_Plus, Qt::ControlModifier); // 150 %
    Straighten();
    ASSERT_TRUE(window->Corners());
    const zelmora::ViewPixel topLeft = window->Corners()->Pixel(0);
    // A press beside the handle takes it; the drag puts its corner on the pixel let go at.
    const QPoint from = ViewOf(topLeft) + QPoint(3, -2);
    const QPoint to = ViewOf({topLeft.column + 8, topLeft.row + 4});
    driver::DragOnView(*window, from, to);
    EXPECT_EQ(window->Corners()->Pixel(0),
              (zelmora::ViewPixel{topLeft.column + 8, topLeft.row + 4}));
    EXPECT_EQ(window->Corners()->Picked(), 0u);

    const zelmora::FramePoint topRight = window->Corners()->Corners()[1];
    Press(Qt::Key_Tab);
    EXPECT_EQ(window->Corners()->Picked(), 1u);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(window->Corners()->Corners()[1].column, topRight.column + 2);
    EXPECT_DOUBLE_EQ(window->Corners()->Corners()[1].row, topRight.row + 10);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->Corners()->Picked(), 0u);
    // A press away from every handle sets no marker (no dialog opens) and moves nothing.
    ClickView(10, 10);
    EXPECT_EQ(window->Corners()->Pixel(0),
              (zelmora::ViewPixel{topLeft.column + 8, topLeft.row + 4}));
    EXPECT_EQ(Markers(), (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
}

TEST_F(StraightenTest, WithoutAFrameTheCornersArePlacedByHand) {
    LoadBlankPicture();
    ASSERT_FALSE(HasFatalFailure());
    Straighten();
    ASSERT_TRUE(window->Corners());
    EXPECT_EQ(window->Corners()->Count(), 0u);
    EXPECT_TRUE(window->StraightenHint().text().contains("még 4"));
    // Clicks and Space at the keyboard pointer, in any order; none sets a marker.
    ClickView(250, 160);
    ClickView(40, 30);
    MoveOnView(260, 25);
    Press(Qt::Key_Space);
    EXPECT_TRUE(window->StraightenHint().text().contains("még 1"));
    ClickView(45, 170);
    ASSERT_TRUE(window->Corners()->Complete());
    EXPECT_EQ(window->Corners()->Pixel(0), (zelmora::ViewPixel{40, 30}));
    EXPECT_EQ(window->Corners()->Pixel(1), (zelmora::ViewPixel{260, 25}));
    EXPECT_EQ(window->Corners()->Pixel(2), (zelmora::ViewPixel{250, 160}));
    EXPECT_EQ(window->Corners()->Pixel(3), (zelmora::ViewPixel{45, 170}));
    EXPECT_TRUE(window->StraightenHint().text().startsWith("Kiegyenesítés: húzza"));
    Press(Qt::Key_Return);
    ASSERT_TRUE(window->Straightened());
    EXPECT_FALSE(window->Straightened()->rotation);
}

TEST_F(StraightenTest, CornersThatMakeNoFrameAreRefusedAndStayToBeFixed) {
    LoadBlankPicture();
    ASSERT_FALSE(HasFatalFailure());
    Straighten();
    for (const QPoint at : {QPoint(100, 50), QPoint(105, 50), QPoint(105, 150), QPoint(100, 150)}) {
        ClickView(at.x(), at.y());
    }
    AcceptNextModal(ExpectedModal::MessageBox("A kép nem egyenesíthető ki"));
    Press(Qt::Key_Return);
    EXPECT_FALSE(window->Straightened());
    ASSERT_TRUE(window->Corners());
    EXPECT_TRUE(window->Corners()->Complete());
}

TEST_F(StraightenTest, AWorkFileKeepsThePictureAsItCameAndRedoesTheStraighteningExactly) {
    SetMarker("xMin", int(std::lround(kCorners[3].column)), 280);
    Straighten();
    // A corner moved by hand: the file keeps the corners as they were confirmed.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Left);
    Press(Qt::Key_Return);
    ASSERT_TRUE(window->Straightened());
    const zelmora::Straightening step = *window->Straightened();
    const QImage straight = Pixels();
    const std::array<std::int32_t, 4> markers = Markers();

    const QString work = folder.filePath("work.zelmora");
    ChooseFileInNextDialog(work);
    Key(form().LoadButton, Qt::Key_S, Qt::ControlModifier);
    auto keptPicture = [](const QString& file) {
        const std::string bytes = ReadAll(file).toStdString();
        return zelmora::ZipArchive(bytes).Read("picture.png", 1 << 26);
    };
    EXPECT_EQ(keptPicture(work), ReadAll(folder.filePath("turned.png")).toStdString());

    Load(SaveChart(folder, "other.bmp"));
    window->OpenWorkFile(work);
    ASSERT_TRUE(window->Straightened());
    const zelmora::Straightening& redone = *window->Straightened();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(redone.corners[i].column, step.corners[i].column) << i;
        EXPECT_EQ(redone.corners[i].row, step.corners[i].row) << i;
    }
    EXPECT_EQ(redone.frame.left, step.frame.left);
    EXPECT_EQ(redone.frame.bottom, step.frame.bottom);
    EXPECT_EQ(Pixels(), straight);
    EXPECT_EQ(Markers(), markers);
    // Saved again, the work still keeps the picture's own bytes; the way back is there too.
    const QString again = folder.filePath("again.zelmora");
    ChooseFileInNextDialog(again);
    Key(form().LoadButton, Qt::Key_F12);
    EXPECT_EQ(keptPicture(again), ReadAll(folder.filePath("turned.png")).toStdString());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(window->Straightened());
    EXPECT_EQ(Pixels(), original.convertToFormat(QImage::Format_RGB32));
    EXPECT_NEAR(Markers()[0], kCorners[3].column, 1.5);
    // Ctrl+R offers the corners again as they were confirmed, the one moved by hand too.
    Straighten();
    ASSERT_TRUE(window->Corners());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(window->Corners()->Corners()[i].column, step.corners[i].column) << i;
        EXPECT_EQ(window->Corners()->Corners()[i].row, step.corners[i].row) << i;
    }
}

} // namespace
