// The whole road through the real window: a chart picture, the four markers through the scale
// point dialog, typed scale values, data entry, the readout, the point table, the fit and the
// curve over the picture, and loading other pictures under a fitted curve.

#include "support/ChartAxes.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "platform/TPicture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace {

// The road chart: 600 x 500, white, an x axis along row 470 from column 60 to 510 and a y axis
// along column 60 from row 20 to 470, ticks every 150 pixels (one decade on the log scales
// below), and a blue block at columns 530..569, rows 30..69 to recognise the picture by.
constexpr int Left = 60;
constexpr int Right = 510;
constexpr int Bottom = 470;
constexpr int Top = 20;
const QColor Block(40, 110, 190);
const QPoint BlockCentre(549, 49);

QImage MakeRoadChart() {
    QImage chart(600, 500, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    DrawChartAxes(painter, QRect(QPoint(Left, Top), QPoint(Right, Bottom)), 150);
    painter.fillRect(530, 30, 40, 40, Block);
    painter.end();
    return chart;
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class RoadTest : public WindowTest {
protected:
    QString SaveRoadChart(const QString& name) {
        const QString path = folder.filePath(name);
        const bool jpeg = name.endsWith(".jpg") || name.endsWith(".jpeg");
        EXPECT_TRUE(jpeg ? MakeRoadChart().save(path, "JPEG", 95) : MakeRoadChart().save(path));
        return path;
    }
    void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        EXPECT_EQ(edit->text(), QString::fromUtf8(text));
    }
    void Tick(QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString();
    }
    // The four markers at the ends of the two axes, then the scale values typed in.
    void Calibrate(const char* xmin, const char* xmax, const char* ymin, const char* ymax) {
        driver::SetMarkers(
            *window,
            {{Left, Bottom}, {Right, Bottom}, {Left, Bottom}, {Left, Top}, xmin, xmax, ymin, ymax});
        const zelmora::Calibration& c = window->CalibrationRecord();
        EXPECT_EQ(c.xMinPixel, Left);
        EXPECT_EQ(c.xMaxPixel, Right);
        EXPECT_EQ(c.yMinPixel, Bottom);
        EXPECT_EQ(c.yMaxPixel, Top);
        Type(form().xmin, xmin);
        Type(form().xmax, xmax);
        Type(form().ymin, ymin);
        Type(form().ymax, ymax);
    }
    void StartDataEntry() {
        QTest::mouseClick(form().DataSet, Qt::LeftButton);
        ASSERT_TRUE(form().DataSet->isChecked());
    }
    // Expected texts are written with "."; the window writes the locale's separator.
    static QString Localised(const char* text) {
        return QString::fromUtf8(text).replace('.', QLocale().decimalPoint());
    }

    // The linear road shared by the fit tests: x 0.5..9.5 over columns 60..510 (50 px per unit),
    // y 0..90 over rows 470..20 (5 px per unit), three clicks on y = 8x + 10.
    static constexpr QPoint LineClicks[3] = {{85, 380}, {285, 220}, {485, 60}};
    void DriveLinearRoad() {
        Load(SaveRoadChart("chart.bmp"));
        Calibrate("0,5", "9,5", "0", "90");
        StartDataEntry();
        for (const QPoint& at : LineClicks) {
            ClickView(at.x(), at.y());
        }
        ASSERT_EQ(form().DataGrid->RowCount(), 4);
        EXPECT_EQ(Cell(0, 3), "9");
        EXPECT_EQ(Cell(1, 3), "82");
    }
    void FitDegree(int degree) {
        form().PolinomDegree->setCurrentIndex(degree - 1);
        QTest::mouseClick(form().CreateFunctionButton, Qt::LeftButton);
    }
    // The fitted line y = 8x + 10 between the first and the last click runs from (85, 380) to
    // (485, 60), 0.8 rows up per column; the samples every 9 columns lie on it up to truncation.
    // Counts the columns (away from the dots) with the function colour within a row of the line.
    static int ColumnsOnTheLine(const QImage& view, const QColor& colour) {
        int found = 0;
        for (int c = 90; c <= 480; ++c) {
            if (std::abs(c - 285) <= 4) {
                continue;
            }
            const int r = int(std::lround(380 - 0.8 * (c - 85)));
            bool hit = false;
            for (int dr = -1; dr <= 1; ++dr) {
                hit = hit || view.pixelColor(c, r + dr) == colour;
            }
            found += hit ? 1 : 0;
        }
        return found;
    }
    static constexpr int LineColumns = 391 - 9; // columns 90..480 less the nine by the middle dot
    // A dot is a filled 7-pixel disc: its centre and the pixels two away in each direction.
    static bool DotAt(const QImage& view, QPoint at, const QColor& colour) {
        for (const QPoint d :
             {QPoint(0, 0), QPoint(2, 0), QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2)}) {
            if (view.pixelColor(at + d) != colour) {
                return false;
            }
        }
        return true;
    }
    void ExpectOverlay(const QImage& view, const QColor& colour) {
        EXPECT_EQ(ColumnsOnTheLine(view, colour), LineColumns);
        for (const QPoint& at : LineClicks) {
            EXPECT_TRUE(DotAt(view, at, colour)) << at.x() << "," << at.y();
        }
        // The curve spans the markers' columns: x 0.5 at column 60 is row 470 - 5 * 14 = 400,
        // x 9.5 at column 510 is row 470 - 5 * 86 = 40. A line leaves out its end pixel, so the
        // last segment stops on column 509.
        EXPECT_EQ(view.pixelColor(Left, 400), colour);
        EXPECT_TRUE(view.pixelColor(Right - 1, 40) == colour ||
                    view.pixelColor(Right - 1, 41) == colour);
        EXPECT_NE(view.pixelColor(Left - 1, 400), colour);
        EXPECT_NE(view.pixelColor(Left - 1, 401), colour);
        EXPECT_NE(view.pixelColor(Right, 40), colour);
    }
};

struct Click {
    QPoint at;
    const char* x;
    const char* y;
};

// The scale values typed for the four markers, and the axes ticked logarithmic.
struct Axes {
    const char* xmin;
    const char* xmax;
    const char* ymin;
    const char* ymax;
    bool xLog;
    bool yLog;
};

// The readout at one pointer position, and three data clicks with the table rows they write.
struct Readings {
    Click hover;
    Click clicks[3];
};

struct Road {
    const char* name;
    const char* file;
    int tolerance; // per colour channel, for the JPEG pictures
    Axes axes;
    Readings readings;
};

// Markers at columns 60 (x minimum) and 510 (x maximum), rows 470 (y minimum) and 20 (y maximum).
// Linear: x = 0.5 + 9 (c - 60) / 450, y = 90 (r - 470) / (20 - 470).
//   (310, 221): x = 0.5 + 5 = 5.5, y = 90 * 249 / 450 = 49.8.
//   (85, 380): 1, 18; (285, 220): 5, 50; (485, 60): 9, 82.
const Axes LinearAxes{"0,5", "9,5", "0", "90", false, false};
const Readings LinearReadings{
    {{310, 221}, "5.5", "49.8"},
    {{{85, 380}, "1", "18"}, {{285, 220}, "5", "50"}, {{485, 60}, "9", "82"}},
};
// Logarithmic, 150 pixels a decade: x = exp(ln 1 + (ln 1000 - ln 1) (c - 60) / 450) =
// 10^((c - 60) / 150) and y = exp(ln 0.1 + (ln 100 - ln 0.1) (r - 470) / (20 - 470)) =
// 10^((470 - r) / 150 - 1), the exponent rounded to single precision first (a relative error
// near 1e-7, far below the fifth digit).
//   (135, 395): 10^0.5 = 3.16228 -> 3.1623, 10^-0.5 = 0.316228 -> 0.31623.
//   (60, 470): 1, 0.1; (210, 320): 10, 1; (435, 95): 10^2.5 = 316.228 -> 316.23,
//   10^1.5 = 31.6228 -> 31.623.
const Axes LogLogAxes{"1", "1000", "0,1", "100", true, true};
const Readings LogLogReadings{
    {{135, 395}, "3.1623", "0.31623"},
    {{{60, 470}, "1", "0.1"}, {{210, 320}, "10", "1"}, {{435, 95}, "316.23", "31.623"}},
};
// A logarithmic x axis over the linear y axis: (360, 220) is 10^2 = 100; (510, 60) is 10^3.
const Axes LogXAxes{"1", "1e3", "0", "90", true, false};
const Readings LogXReadings{
    {{135, 221}, "3.1623", "49.8"},
    {{{60, 380}, "1", "18"}, {{360, 220}, "100", "50"}, {{510, 60}, "1000", "82"}},
};

const Road Roads[] = {
    {"LinearBmp", "chart.bmp", 0, LinearAxes, LinearReadings},
    {"LinearJpeg", "chart.jpg", 8, LinearAxes, LinearReadings},
    {"LogLogBmp", "chart.bmp", 0, LogLogAxes, LogLogReadings},
    {"LogXJpeg", "chart.jpeg", 8, LogXAxes, LogXReadings},
};

// Names the road in failure messages instead of dumping its bytes.
void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

class WholeRoadTest : public RoadTest, public ::testing::WithParamInterface<Road> {};

TEST_P(WholeRoadTest, FromPictureToTable) {
    const Road& road = GetParam();
    Load(SaveRoadChart(QString::fromLatin1(road.file)));
    ASSERT_NE(window->Picture(), nullptr);
    ASSERT_FALSE(window->Picture()->Empty());
    const QImage view = Grab(form().PaintBox1);
    EXPECT_TRUE(Near(view.pixelColor(BlockCentre), Block, road.tolerance))
        << view.pixelColor(BlockCentre).name().toStdString();
    EXPECT_TRUE(Near(view.pixelColor(300, 300), Qt::white, road.tolerance));
    EXPECT_EQ(view.pixelColor(700, 300), QColor(Qt::white)); // beyond the picture

    const Axes& axes = road.axes;
    Calibrate(axes.xmin, axes.xmax, axes.ymin, axes.ymax);
    if (axes.xLog) {
        Tick(form().xAxisLog);
    }
    if (axes.yLog) {
        Tick(form().yAxisLog);
    }
    // Scale entry: the four clicks above went to the dialog, not to the table.
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(form().DataGrid->RowCount(), 2);
    StartDataEntry();

    const Readings& readings = road.readings;
    MoveOnView(readings.hover.at.x(), readings.hover.at.y());
    EXPECT_EQ(form().xValue->text(), Localised(readings.hover.x));
    EXPECT_EQ(form().yValue->text(), Localised(readings.hover.y));

    for (const Click& click : readings.clicks) {
        ClickView(click.at.x(), click.at.y());
    }
    ASSERT_EQ(form().DataGrid->RowCount(), 4);
    for (int row = 1; row <= 3; ++row) {
        const Click& click = readings.clicks[row - 1];
        EXPECT_EQ(Cell(0, row), Localised(click.x)) << "row " << row;
        EXPECT_EQ(Cell(1, row), Localised(click.y)) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, WholeRoadTest, ::testing::ValuesIn(Roads),
                         [](const ::testing::TestParamInfo<Road>& road) {
                             return std::string(road.param.name);
                         });

using RoadFitTest = RoadTest;

TEST_F(RoadFitTest, FitDrawsTheCurveThroughTheClicksAndKeepsItOverANewPicture) {
    const QColor green(0, 160, 0);
    form().Shape1->SetBrushColor(green);
    DriveLinearRoad();
    FitDegree(1);
    EXPECT_EQ(form().Memo1->toPlainText().split('\n'), QStringList({"8", "10", "H: 0"}));

    QImage view = Grab(form().PaintBox1);
    ExpectOverlay(view, green);
    // The picture is still under the overlay.
    EXPECT_EQ(view.pixelColor(BlockCentre), Block);
    EXPECT_EQ(view.pixelColor(Left, 300), QColor(Qt::black));
    EXPECT_EQ(view.pixelColor(300, 400), QColor(Qt::white));

    // Another, larger picture: markers, table and fit stay, the overlay is drawn over it.
    QImage other(700, 540, QImage::Format_RGB888);
    const QColor sand(250, 240, 200);
    other.fill(sand);
    const QString otherPath = folder.filePath("other.bmp");
    ASSERT_TRUE(other.save(otherPath));
    Load(otherPath);
    ASSERT_EQ(window->Picture()->Width(), 700);
    view = Grab(form().PaintBox1);
    ExpectOverlay(view, green);
    EXPECT_EQ(view.pixelColor(BlockCentre), sand);
    EXPECT_EQ(view.pixelColor(300, 400), sand);
    EXPECT_EQ(view.pixelColor(650, 520), sand);
    EXPECT_EQ(view.pixelColor(750, 300), QColor(Qt::white));
    EXPECT_EQ(window->CalibrationRecord().xMaxPixel, Right);
    EXPECT_EQ(Cell(0, 2), "5");
    EXPECT_EQ(Cell(1, 2), "50");
    EXPECT_EQ(window->Coefficients().size(), 2u);
}

TEST_F(RoadFitTest, AFailedLoadLeavesWhiteUnderTheCurveAndAGoodLoadWorksAfterIt) {
    DriveLinearRoad();
    FitDegree(1);
    ASSERT_EQ(window->Coefficients().size(), 2u);
    const QColor red = form().Shape1->BrushColor();

    const QString bad = folder.filePath("notes.jpg");
    WriteAll(bad, "these are notes, not a picture\n");
    const QString error = LoadRefused(bad);
    EXPECT_TRUE(error.contains("notes.jpg")) << error.toStdString();
    ASSERT_NE(window->Picture(), nullptr);
    EXPECT_TRUE(window->Picture()->Empty());

    // On the screen at once, not only at a later repaint: the old picture is gone.
    QImage view = Shown(form().PaintBox1);
    ExpectOverlay(view, red);
    EXPECT_EQ(view.pixelColor(BlockCentre), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(Left, 300), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(300, 400), QColor(Qt::white));

    Load(SaveRoadChart("again.jpg"));
    ASSERT_FALSE(window->Picture()->Empty());
    view = Grab(form().PaintBox1);
    ExpectOverlay(view, red);
    EXPECT_TRUE(Near(view.pixelColor(BlockCentre), Block, 8));
}

} // namespace
