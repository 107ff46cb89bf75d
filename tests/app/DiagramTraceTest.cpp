// Following a curve through the real window: Ctrl+click and Ctrl+Space on a chart, on linear and
// logarithmic axes, the table rows it writes, its one undo step, and what it leaves alone.

#include "app/TraceChart.h"
#include "support/ModalLog.h"
#include "support/WindowFixture.h"

#include "support/ModalAnswer.h"
#include "ui_Diagram.h"

#include "PictureRgbSource.h"
#include "TraceOptions.h"
#include "TraceSettings.h"
#include "core/Calibration.h"
#include "core/NumberText.h"
#include "platform/TPicture.h"

#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::function<double(double)> DrawnWave = Drawn(Wave);
const QPoint OnTheWave(300, int(std::lround(Wave(300))));
const QPoint EmptySpot(85, 55); // inside the grid square at the top left, far from the curve

double Number(const QString& text) {
    return QString(text).replace(',', '.').toDouble();
}

// One axis: the scale values typed for the frame's two ends, and the kind.
struct Scale {
    const char* min;
    const char* max;
    bool log;

    // How far value v lies from the minimum marker towards the maximum one, as a fraction.
    double Fraction(double v) const {
        const double a = Number(QString::fromLatin1(min));
        const double b = Number(QString::fromLatin1(max));
        return log ? std::log(v / a) / std::log(b / a) : (v - a) / (b - a);
    }
};

using Texts = std::vector<std::string>;

// The cells are written with the locale's separator: a comma here.
class DiagramTraceTest : public HungarianWindowTest {
protected:
    void LoadWaveChart() {
        const QString path = folder.filePath("wave.bmp");
        ASSERT_TRUE(MakeTraceChart({{Wave, WaveFrom, WaveTo, Qt::red}}).save(path));
        Load(path);
    }
    // Markers at the frame's corners; x runs along columns ChartLeft..ChartRight, y along rows
    // ChartBottom..ChartTop.
    void Calibrate(const Scale& x, const Scale& y) {
        form().AxisSet->setChecked(true);
        SetMarker("xMin", ChartLeft, 0);
        SetMarker("xMax", ChartRight, 0);
        SetMarker("yMin", 0, ChartBottom);
        SetMarker("yMax", 0, ChartTop);
        form().xmin->setText(x.min);
        form().xmax->setText(x.max);
        form().ymin->setText(y.min);
        form().ymax->setText(y.max);
        form().xAxisLog->setChecked(x.log);
        form().yAxisLog->setChecked(y.log);
        form().DataSet->setChecked(true);
    }
    void CtrlClick(QPoint at) { ClickView(at.x(), at.y(), Qt::LeftButton, Qt::ControlModifier); }
    int Rows() { return form().DataGrid->RowCount(); }
    // The data rows as "x;y" texts.
    Texts Table() {
        Texts cells;
        for (int r = 1; r < Rows(); ++r) {
            cells.push_back((Cell(0, r) + QLatin1Char(';') + Cell(1, r)).toStdString());
        }
        return cells;
    }
    // The texts the trace's points convert to, computed from core for the window's picture and
    // calibration.
    Texts TracedTexts(QPoint at) {
        const zelmora::AxisKinds kinds{form().xAxisLog->isChecked(), form().yAxisLog->isChecked()};
        Texts texts;
        for (const zelmora::TracedPoint& p :
             zelmora::TraceCurve(app::PictureRgbSource(*window->Picture()), at.x(), at.y())) {
            float x = 0;
            float y = 0;
            EXPECT_TRUE(zelmora::FractionalPixelToValue(window->CalibrationRecord(), kinds,
                                                        p.column, p.row, x, y));
            texts.push_back(zelmora::FormatValue(x, ',') + ";" + zelmora::FormatValue(y, ','));
        }
        return texts;
    }
};

TEST_F(DiagramTraceTest, CtrlClickWritesTheCurvesValuesOnLinearAndLogarithmicAxes) {
    struct Axes {
        const char* name;
        Scale x;
        Scale y;
    };
    const Axes rows[] = {
        {"linear", {"0", "10", false}, {"0", "6", false}},
        {"logarithmic", {"1", "100", true}, {"0,1", "1000", true}},
    };
    LoadWaveChart();
    for (const Axes& row : rows) {
        driver::EmptyTable(*window);
        Calibrate(row.x, row.y);
        CtrlClick(OnTheWave);
        const Texts expected = TracedTexts(OnTheWave);
        ASSERT_EQ(expected.size(), 66u) << row.name; // 10 pixels apart along the wave
        EXPECT_EQ(Table(), expected) << row.name;

        // Back in picture pixels through the scales, each value pair lies on the drawn curve.
        double sum = 0;
        double worst = 0;
        double lastColumn = -1;
        for (int r = 1; r < Rows(); ++r) {
            const double column =
                ChartLeft + (ChartRight - ChartLeft) * row.x.Fraction(Number(Cell(0, r)));
            const double pixelRow =
                ChartBottom + (ChartTop - ChartBottom) * row.y.Fraction(Number(Cell(1, r)));
            EXPECT_GT(column, lastColumn) << row.name << ", row " << r;
            lastColumn = column;
            const double off = std::abs(pixelRow - DrawnWave(column));
            sum += off;
            worst = std::max(worst, off);
        }
        EXPECT_LE(sum / (Rows() - 1), 0.25) << row.name;
        // The caps stand past the ends (CurveTraceChartTest says why this counts them).
        EXPECT_LE(worst, 1.1) << row.name;
    }
}

TEST_F(DiagramTraceTest, TheTraceFillsFreeRowsAsDataClicksWouldAndIsOneUndoStep) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    for (const int c : {100, 150, 200}) {
        ClickView(c, 200);
    }
    form().DataGrid->SetCells(0, 2, QString()); // row 2 is free again, its y left behind
    const Texts before = Table();
    ASSERT_EQ(before.size(), 3u);

    CtrlClick(OnTheWave);
    const Texts traced = TracedTexts(OnTheWave);
    Texts expected{before[0], traced[0], before[2]};
    expected.insert(expected.end(), traced.begin() + 1, traced.end());
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(Rows(), int(1 + 3 + traced.size() - 1));

    Key(form().PaintBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Table(), before);
    Key(form().PaintBox1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Table(), expected);
    Key(form().PaintBox1, Qt::Key_Z, Qt::ControlModifier);
    Key(form().PaintBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Table().size(), 2u) << "the step before the trace was the third click";
}

TEST_F(DiagramTraceTest, NothingToFollowShowsAMessageAndKeepsTheTable) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    ClickView(100, 200);
    const Texts before = Table();
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    AnswerNextModal(ExpectedModal::MessageBox("A kattintás helyén"), [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    CtrlClick(EmptySpot);
    EXPECT_EQ(LastModalText(), "A kattintás helyén nincs követhető görbe.");
    EXPECT_EQ(caption, window->windowTitle());
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(Table(), before);
}

TEST_F(DiagramTraceTest, CtrlClickWithoutAUsableCalibrationActsAsAPlainClick) {
    LoadWaveChart();
    // Scale entry: the marker dialog, and the click's column becomes the marker.
    SetMarker("xMin", OnTheWave.x(), OnTheWave.y(), Qt::ControlModifier);
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, OnTheWave.x());
    EXPECT_EQ(Table(), Texts{";"});
    // Data entry with one marker missing: nothing at all.
    SetMarker("xMax", ChartRight, 0);
    SetMarker("yMin", 0, ChartBottom);
    form().ymax->setText("6");
    form().xmax->setText("10");
    form().DataSet->setChecked(true);
    ModalLog boxes;
    CtrlClick(OnTheWave);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(Table(), Texts{";"});
}

TEST_F(DiagramTraceTest, CtrlSpaceTracesAtTheKeyboardPointerWhileSpaceAndClicksAddOnePoint) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    ClickView(OnTheWave.x(), OnTheWave.y()); // a plain click on the curve: one point
    ASSERT_EQ(Table().size(), 1u);
    MoveOnView(OnTheWave.x(), OnTheWave.y());
    Key(form().PaintBox1, Qt::Key_Space);
    ASSERT_EQ(Table().size(), 2u);
    Key(form().PaintBox1, Qt::Key_Space, Qt::ControlModifier);
    const Texts table = Table();
    ASSERT_GT(table.size(), 2u);
    // The traced point within half a pixel of the clicked one is not added again.
    const Texts traced = TracedTexts(OnTheWave);
    EXPECT_EQ(table.size() - 2, traced.size() - 1);
    for (auto row = table.begin() + 2; row != table.end(); ++row) {
        EXPECT_NE(std::find(traced.begin(), traced.end(), *row), traced.end()) << *row;
    }
}

TEST_F(DiagramTraceTest, ASecondTraceAddsNoPointTwiceAndAStopAtAGapIsTold) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    CtrlClick(OnTheWave);
    const Texts once = Table();
    ASSERT_GT(once.size(), 40u);
    CtrlClick({OnTheWave.x() + 40, int(std::lround(Wave(OnTheWave.x() + 40)))});
    EXPECT_EQ(Table(), once) << "every point lies on one already in the table";

    // A white box over the middle of the wave: the trace from its left stops there and says so.
    QImage chart = MakeTraceChart({{Wave, WaveFrom, WaveTo, Qt::red}});
    QPainter(&chart).fillRect(QRect(280, ChartTop + 1, 60, ChartBottom - ChartTop - 2), Qt::white);
    const QString path = folder.filePath("gap.bmp");
    ASSERT_TRUE(chart.save(path));
    Load(path);
    driver::EmptyTable(*window);
    Calibrate({"0", "10", false}, {"0", "6", false});
    AcceptNextModal(ExpectedModal::MessageBox("A görbe követése egy hézagnál megállt"));
    CtrlClick({200, int(std::lround(Wave(200)))});
    const std::string told = LastModalText().toStdString();
    EXPECT_NE(told.find("x = 4,38"), std::string::npos) << told; // column 279 of 60..560
    const Texts table = Table();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().substr(0, 3), "0,1");
    EXPECT_EQ(table.back().substr(0, 3), "4,3");
}

// The plot frame found by a trace is kept with its picture only: on a new picture without axes
// the same wave, drawn wider than the old frame, is followed past where that frame was.
TEST_F(DiagramTraceTest, TheFrameFoundGoesWithItsPicture) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    CtrlClick(OnTheWave);
    ASSERT_GT(Table().size(), 40u);
    QImage bare(600, 400, QImage::Format_RGB32);
    bare.fill(Qt::white);
    {
        QPainter painter(&bare);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, 2));
        QPolygonF wave;
        for (double c = 20; c <= 590; c += 0.5) {
            wave << QPointF(c + 0.5, Wave(c) + 0.5);
        }
        painter.drawPolyline(wave);
    }
    const QString path = folder.filePath("bare.bmp");
    ASSERT_TRUE(bare.save(path));
    Load(path);
    driver::EmptyTable(*window);
    Calibrate({"0", "10", false}, {"0", "6", false});
    CtrlClick(OnTheWave);
    const Texts table = Table();
    ASSERT_FALSE(table.empty());
    auto x = [](const std::string& row) {
        return Number(QString::fromStdString(row.substr(0, row.find(';'))));
    };
    // Columns 20 and 590 of 60..560.
    EXPECT_LT(x(table.front()), -0.7);
    EXPECT_GT(x(table.back()), 10.5);
}

// Ctrl+click on a symbol: every symbol like it inside the frame, left to right, one undo step; a
// second Ctrl+click adds none of them again.
TEST_F(DiagramTraceTest, CtrlClickOnASymbolAddsEverySymbolLeftToRightAsOneStep) {
    QImage chart = MakeTraceChart({});
    const std::vector<QPointF> centres{
        {300.3, 120.6}, {120.7, 200.2}, {450.2, 250.8}, {210.5, 90.4}};
    {
        QPainter painter(&chart);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(31, 119, 180));
        for (const QPointF& c : centres) {
            painter.drawEllipse(c + QPointF(0.5, 0.5), 4.5, 4.5);
        }
    }
    const QString path = folder.filePath("symbols.bmp");
    ASSERT_TRUE(chart.save(path));
    Load(path);
    Calibrate({"0", "10", false}, {"0", "6", false});
    CtrlClick({300, 121});
    const Texts table = Table();
    ASSERT_EQ(table.size(), centres.size());
    std::vector<double> columns;
    for (const std::string& row : table) {
        const double x = Number(QString::fromStdString(row.substr(0, row.find(';'))));
        columns.push_back(ChartLeft + (ChartRight - ChartLeft) * x / 10);
    }
    std::vector<double> expected;
    for (const QPointF& c : centres) {
        expected.push_back(c.x());
    }
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(columns[i], expected[i], 0.2) << i;
    }
    CtrlClick({121, 200});
    EXPECT_EQ(Table(), table);
    Key(form().PaintBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Table(), Texts{";"});
}

// The x values of the table's rows.
std::vector<double> XsOf(const Texts& table) {
    std::vector<double> xs;
    for (const std::string& row : table) {
        xs.push_back(Number(QString::fromStdString(row.substr(0, row.find(';')))));
    }
    return xs;
}

// Ctrl+drag from a point of the curve traces the curve only between the press and release
// columns, whichever way the drag goes; a drag of a pixel or two is a click.
TEST_F(DiagramTraceTest, CtrlDragTracesOnlyBetweenThePressAndReleaseColumns) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    auto x = [](int column) { return 10.0 * (column - ChartLeft) / (ChartRight - ChartLeft); };
    for (const int release : {460, 180}) {
        driver::EmptyTable(*window);
        driver::DragView(*window, OnTheWave, {release, 50}, Qt::ControlModifier);
        const std::vector<double> xs = XsOf(Table());
        ASSERT_GT(xs.size(), 5u) << release;
        const auto [least, most] = std::minmax_element(xs.begin(), xs.end());
        const double from = x(std::min(OnTheWave.x(), release));
        const double to = x(std::max(OnTheWave.x(), release));
        EXPECT_NEAR(*least, from, 0.01) << release;
        EXPECT_NEAR(*most, to, 0.01) << release;
    }
    driver::EmptyTable(*window);
    driver::DragView(*window, OnTheWave, OnTheWave + QPoint(2, 9), Qt::ControlModifier);
    EXPECT_EQ(Table(), TracedTexts(OnTheWave));
}

// The tracing settings (Ctrl+T): a spacing of 5 pixels gives twice the points; a step in x gives
// points at its multiples exactly; a step that is no number above 0 is refused; the settings are
// kept for the next run.
TEST_F(DiagramTraceTest, TheTracingSettingsSetTheSpacingOrAnXStepAndAreKept) {
    LoadWaveChart();
    Calibrate({"0", "10", false}, {"0", "6", false});
    auto settle = [&](std::function<void(TTraceSettingsForm&)> set) {
        AnswerNextModal(ExpectedModal::Dialog("TTraceSettingsForm"), [set](QWidget* modal) {
            auto* dialog = qobject_cast<TTraceSettingsForm*>(modal);
            ASSERT_NE(dialog, nullptr);
            set(*dialog);
        });
        Key(form().PaintBox1, Qt::Key_T, Qt::ControlModifier);
    };
    settle([](TTraceSettingsForm& d) {
        d.Spacing->setValue(5);
        d.OKButton->click();
    });
    CtrlClick(OnTheWave);
    EXPECT_EQ(Table().size(), 131u); // 10 pixels apart: 66
    driver::EmptyTable(*window);

    settle([](TTraceSettingsForm& d) {
        d.ByXStep->setChecked(true);
        d.XStep->setText("0");
        AcceptNextModal(ExpectedModal::MessageBox("Az x-lépésköz"));
        d.OKButton->click();
        EXPECT_TRUE(d.isVisible());
        d.XStep->setText("1,5");
        d.Tolerance->setValue(30);
        d.OKButton->click();
    });
    CtrlClick(OnTheWave);
    const std::vector<std::string> xs = [&] {
        std::vector<std::string> texts;
        for (const std::string& row : Table()) {
            texts.push_back(row.substr(0, row.find(';')));
        }
        return texts;
    }();
    EXPECT_EQ(xs, (std::vector<std::string>{"1,5", "3", "4,5", "6", "7,5", "9"}));
    const TraceOptions kept = TraceOptions::Load();
    EXPECT_TRUE(kept.byXStep);
    EXPECT_EQ(kept.xStep, 1.5);
    EXPECT_EQ(kept.spacing, 5);
    EXPECT_EQ(kept.tolerance, 30);
    TraceOptions().Save();
}

} // namespace
