// The straightening's goals on charts matplotlib drew (tests/fixtures/make-straighten), through
// the real window: a trace on a chart turned by 1 degree reads the curve's values after the
// straightening, and a photographed chart's points land where the straight chart puts them.

#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "platform/TPicture.h"

#include <QFile>
#include <QTextStream>
#include <cmath>
#include <string>

namespace {

// The curve of the turned chart, over x 0..10 on a frame of y -1.5..1.5.
double Curve(double x) {
    return std::sin(x) + 0.3 * std::sin(3 * x);
}

struct TraceErrors {
    double worst = 0; // y units
    double meanPixels = 0;
};

class StraightenChartTest : public WindowTest {
protected:
    // Calibrates the markers at these columns and rows as the frame's x 0 and 10 and y -1.5 and
    // 1.5, follows the curve from x = 5 and compares the rows with it between x 0.3 and 9.7,
    // where the curve keeps clear of the frame's corners.
    TraceErrors TraceAgainstTheCurve(int left, int right, int bottom, int top) {
        form().AxisSet->setChecked(true);
        Calibrate({{left, 300}, {right, 300}, {300, bottom}, {300, top}, "0", "10", "-1.5", "1.5"});
        form().DataSet->setChecked(true);
        const double rowsPerUnit = (bottom - top) / 3.0;
        const int row = int(std::lround(bottom - (Curve(5) + 1.5) * rowsPerUnit));
        ClickView((left + right) / 2, row, Qt::LeftButton, Qt::ControlModifier);
        TraceErrors errors;
        int counted = 0;
        for (int r = 1; !Cell(0, r).isEmpty(); ++r) {
            const double x = Cell(0, r).toDouble();
            const double y = Cell(1, r).toDouble();
            if (x < 0.3 || x > 9.7) {
                continue;
            }
            errors.worst = std::max(errors.worst, std::abs(y - Curve(x)));
            errors.meanPixels += std::abs(y - Curve(x)) * rowsPerUnit;
            ++counted;
        }
        EXPECT_GT(counted, 40);
        errors.meanPixels /= std::max(counted, 1);
        driver::EmptyTable(*window);
        return errors;
    }
};

TEST_F(StraightenChartTest, ATurnedChartReadsItsCurveOnceStraightened) {
    Load(ZELMORA_FIXTURES "/straighten-turned.png");
    Key(form().PaintBox1, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(window->Corners() && window->Corners()->Complete());
    // Markers on the turned frame's corners read the curve off by far more than a pixel.
    const std::array<zelmora::FramePoint, 4> corners = window->Corners()->Corners();
    Key(form().PaintBox1, Qt::Key_Escape);
    const TraceErrors before = TraceAgainstTheCurve(
        int(std::lround(corners[3].column)), int(std::lround(corners[2].column)),
        int(std::lround(corners[3].row)), int(std::lround(corners[0].row)));
    EXPECT_GT(before.worst, 0.1);

    form().AxisSet->setChecked(true);
    Key(form().PaintBox1, Qt::Key_R, Qt::ControlModifier);
    Key(form().PaintBox1, Qt::Key_Return);
    ASSERT_TRUE(window->Straightened());
    const zelmora::Straightening::Upright frame = window->Straightened()->frame;
    EXPECT_EQ(frame.right - frame.left, 496);
    EXPECT_EQ(frame.bottom - frame.top, 369);
    const TraceErrors after =
        TraceAgainstTheCurve(frame.left, frame.right, frame.bottom, frame.top);
    EXPECT_LE(after.worst, 0.02);
    EXPECT_LE(after.meanPixels, 0.3);
}

// The photo's truth: the mapping from the straight chart, its frame as drawn, its points.
struct PhotoTruth {
    std::array<double, 9> fromStraight{};
    std::array<zelmora::FramePoint, 4> frame{};
    std::vector<zelmora::FramePoint> points;
};

PhotoTruth ReadTruth() {
    QFile file(ZELMORA_FIXTURES "/straighten-photo.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    PhotoTruth truth;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString kind;
        in >> kind;
        if (kind == QLatin1String("homography")) {
            for (double& term : truth.fromStraight) {
                in >> term;
            }
        } else if (kind == QLatin1String("frame")) {
            for (zelmora::FramePoint& corner : truth.frame) {
                in >> corner.column >> corner.row;
            }
        } else if (kind == QLatin1String("point")) {
            zelmora::FramePoint p;
            in >> p.column >> p.row;
            truth.points.push_back(p);
        }
        in.readLine();
    }
    return truth;
}

zelmora::FramePoint Through(const std::array<double, 9>& h, zelmora::FramePoint p) {
    const double w = h[6] * p.column + h[7] * p.row + h[8];
    return {(h[0] * p.column + h[1] * p.row + h[2]) / w,
            (h[3] * p.column + h[4] * p.row + h[5]) / w};
}

TEST_F(StraightenChartTest, APhotographedChartsPointsLandWhereTheStraightChartPutsThem) {
    const PhotoTruth truth = ReadTruth();
    ASSERT_EQ(truth.points.size(), 9u);
    Load(ZELMORA_FIXTURES "/straighten-photo.jpg");
    Key(form().PaintBox1, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(window->Corners() && window->Corners()->Complete());
    for (std::size_t i = 0; i < 4; ++i) {
        const zelmora::FramePoint seen = Through(truth.fromStraight, truth.frame[i]);
        EXPECT_NEAR(window->Corners()->Corners()[i].column, seen.column, 1) << i;
        EXPECT_NEAR(window->Corners()->Corners()[i].row, seen.row, 1) << i;
    }
    Key(form().PaintBox1, Qt::Key_Return);
    ASSERT_TRUE(window->Straightened());
    const zelmora::Straightening& step = *window->Straightened();
    EXPECT_FALSE(step.rotation);
    const zelmora::Homography there = *step.ToStraightened();
    const std::array<zelmora::FramePoint, 4>& straight = truth.frame;
    const TPicture& shown = *window->Picture();
    double sum = 0;
    for (const zelmora::FramePoint& p : truth.points) {
        // The straight chart's place, scaled from its frame to the straightened one.
        const zelmora::FramePoint expected{
            step.frame.left + (p.column - straight[0].column) /
                                  (straight[1].column - straight[0].column) *
                                  (step.frame.right - step.frame.left),
            step.frame.top + (p.row - straight[0].row) / (straight[3].row - straight[0].row) *
                                 (step.frame.bottom - step.frame.top)};
        const zelmora::FramePoint landed = there.Map(Through(truth.fromStraight, p));
        const double off = std::hypot(landed.column - expected.column, landed.row - expected.row);
        EXPECT_LE(off, 1) << p.column << ", " << p.row;
        sum += off;
        // The straightened picture shows the point's mark there.
        const QRgb pixel = shown
                               .ReadRgb(QRect(int(std::lround(expected.column)),
                                              int(std::lround(expected.row)), 1, 1))
                               .pixel(0, 0);
        EXPECT_LT(qRed(pixel), 128) << p.column << ", " << p.row;
    }
    EXPECT_LE(sum / double(truth.points.size()), 0.5);
}

} // namespace
