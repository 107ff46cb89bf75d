#include "support/ClipboardTargets.h"
#include "support/GnumericRanges.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QMimeData>
#include <QTest>
#include <cstring>

namespace {

class FitTest : public WindowTest {
protected:
    void Fit(int degree) {
        form().PolinomDegree->setCurrentIndex(degree - 1);
        QTest::mouseClick(form().CreateFunctionButton, Qt::LeftButton);
    }
    QStringList MemoLines() { return form().Memo1->toPlainText().split('\n'); }
    // The NUMBER cells of the worksheet on the clipboard, in order.
    std::vector<double> ClipboardRow() {
        const QByteArray bytes = QApplication::clipboard()->mimeData()->data("Biff");
        std::vector<double> values;
        int at = 0;
        while (at + 4 <= bytes.size()) {
            const int type = quint8(bytes[at]) | quint8(bytes[at + 1]) << 8;
            const int length = quint8(bytes[at + 2]) | quint8(bytes[at + 3]) << 8;
            if (type == 3) {
                double value = 0;
                std::memcpy(&value, bytes.constData() + at + 11, 8);
                values.push_back(value);
            }
            at += 4 + length;
        }
        return values;
    }
    // The clipboard's Gnumeric document, which must hold the same row of numbers.
    std::string ClipboardDocument() {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        EXPECT_EQ(data->formats(), CopyMimeTypes());
        return data->data("application/x-gnumeric").toStdString();
    }
};

// The Gnumeric document of one row of two numbers with these digits.
std::string DocumentRow(const char* first, const char* second) {
    return gnumeric::Range(2, 1, {gnumeric::Number(0, 0, first), gnumeric::Number(0, 1, second)});
}

// Linear: columns 100..300 are x 0..4, rows 300..100 are y 0..8.
const driver::Scale Linear{{100, 0}, {300, 0}, {0, 300}, {0, 100}, "0", "4", "0", "8"};

TEST_F(FitTest, WorkedExamplesGiveTheirMemoLinesAndClipboardRows) {
    struct Row {
        const char* name;
        TableRows points;
        bool descending;
        QStringList memo;
        std::vector<double> clipboard;
        std::string document;
    };
    const TableRows line = {{"0", "1"}, {"1", "3"}, {"2", "5"}};
    const TableRows zigzag = {{"0", "0"}, {"1", "1"}, {"2", "0"}, {"3", "1"}};
    const Row rows[] = {
        {"exact line, descending", line, true, {"2", "1", "H: 0"}, {2, 1}, DocumentRow("2", "1")},
        {"exact line, ascending", line, false, {"1", "2", "H: 0"}, {1, 2}, DocumentRow("1", "2")},
        {"zigzag",
         zigzag,
         true,
         {"0.2", "0.2", "H: 0.447214"},
         {double(0.2f), double(0.2f)},
         DocumentRow("0.20000000298023224", "0.20000000298023224")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With the point and with the comma of a Hungarian locale as the decimal separator.
        for (const QLocale& locale :
             {QLocale::c(), QLocale(QLocale::Hungarian, QLocale::Hungary)}) {
            const QLocale before;
            QLocale::setDefault(locale);
            SetRows(row.points);
            form().CoeffOrder->setChecked(row.descending);
            Fit(1);
            QStringList expected = row.memo;
            expected.replaceInStrings(".", locale.decimalPoint());
            EXPECT_EQ(MemoLines(), expected) << locale.name().toStdString();
            EXPECT_EQ(ClipboardRow(), row.clipboard);
            EXPECT_EQ(ClipboardDocument(), row.document);
            QLocale::setDefault(before);
        }
    }
}

TEST_F(FitTest, TooFewPointsAndRejectedCellsStopTheFit) {
    SetRows({{"0", "1"}, {"1", "3"}, {"2", "5"}});
    Fit(1);
    const QStringList before = MemoLines();

    // Degree 6 needs 7 points; a row with only x or only y does not count.
    SetRows({{"1", "1"},
             {"2", "4"},
             {"", "9"},
             {"4", ""},
             {"5", "25"},
             {"6", "36"},
             {"7", "49"},
             {"8", "64"}});
    AcceptNextModal(ExpectedModal::MessageBox("Túl kevés pont!"));
    Fit(6);
    EXPECT_EQ(LastModalText(), "Túl kevés pont!");
    EXPECT_EQ(window->FitX().size(), 6u);
    EXPECT_EQ(MemoLines(), before);
    form().DataGrid->SetCells(0, 3, "3");
    Fit(6);
    EXPECT_EQ(MemoLines().size(), 8);

    // A blank is not an empty text: the run stops there with the points above it kept.
    SetRows({{"1", "1"}, {"2", " "}, {"3", "3"}});
    const QStringList fitted = MemoLines();
    AcceptNextModal(ExpectedModal::MessageBox("Hibás érték!"));
    Fit(1);
    EXPECT_EQ(LastModalText(), "Hibás érték!");
    EXPECT_EQ(window->FitX(), std::vector<float>{1});
    EXPECT_EQ(MemoLines(), fitted);
}

TEST_F(FitTest, SingularMatrixEndsSilentlyAndRemovesTheCurve) {
    Calibrate(Linear);
    const TableRows singular = {{"1", "1"}, {"1", "3"}};
    // The view of these rows before any fit: their marks and the markers' lines, no overlay.
    SetRows(singular);
    const QImage withoutFit = Grab(form().PaintBox1);
    SetRows({{"0", "1"}, {"1", "3"}, {"2", "5"}});
    Fit(1);
    ASSERT_FALSE(window->Coefficients().empty());
    const QStringList before = MemoLines();
    SetRows(singular);
    ASSERT_NE(Grab(form().PaintBox1), withoutFit);
    Fit(1);
    EXPECT_TRUE(window->Coefficients().empty());
    EXPECT_EQ(MemoLines(), before);
    const QImage view = Grab(form().PaintBox1);
    EXPECT_EQ(view, withoutFit);
    for (int x = 0; x < 400; ++x) {
        for (int y = 0; y < 400; ++y) {
            ASSERT_NE(view.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
        }
    }
}

TEST_F(FitTest, TwoPressesGiveIdenticalResults) {
    SetRows({{"0,5", "1"}, {"1", "2,5"}, {"2", "2"}, {"3", "7"}});
    Fit(2);
    const QStringList memo = MemoLines();
    const std::vector<double> row = ClipboardRow();
    Fit(2);
    EXPECT_EQ(MemoLines(), memo);
    EXPECT_EQ(ClipboardRow(), row);
}

TEST_F(FitTest, LogPointsMustBePositive) {
    SetRows({{"1", "3"}, {"0", "5"}, {"2", "7"}});
    form().xAxisLog->setChecked(true);
    AcceptNextModal(ExpectedModal::MessageBox("Logaritmikus skála"));
    Fit(1);
    EXPECT_EQ(LastModalText(), "Logaritmikus skála esetén csak pozitív értékek lehetnek!");
    EXPECT_TRUE(window->Coefficients().empty());
    EXPECT_EQ(window->FitX().size(), 3u);
}

TEST_F(FitTest, CurveAndDotsAreDrawnInTheFunctionColour) {
    Calibrate(Linear);
    // y = 2x + 1: x 0..4 maps to columns 100..300, y 1..9 to rows 275..75.
    SetRows({{"0", "1"}, {"1", "3"}, {"2", "5"}});
    Fit(1);
    const QImage view = Grab(form().PaintBox1);
    const QColor red(Qt::red);
    // The curve through the sample columns: column 100 + 4i, row 275 - 4i (up to rounding).
    int onCurve = 0;
    for (int i = 1; i < 50; ++i) {
        const int c = 100 + 4 * i;
        const int r = 275 - 4 * i;
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy) {
            found = found || view.pixelColor(c, r + dy) == red;
        }
        onCurve += found ? 1 : 0;
    }
    EXPECT_EQ(onCurve, 49);
    // Dots at the fit points (1, 3) -> (150, 225) and (2, 5) -> (200, 175).
    EXPECT_EQ(view.pixelColor(150, 225), red);
    EXPECT_EQ(view.pixelColor(151, 224), red);
    EXPECT_EQ(view.pixelColor(200, 175), red);
    EXPECT_EQ(view.pixelColor(150, 235), QColor(Qt::white));

    // A colour chosen in the colour dialog shows at once in the view and in the magnifier's
    // cross-hair, with no other repaint.
    Load(SaveChart(folder, "chart.bmp"));
    MoveOnView(150, 225);
    ASSERT_EQ(Shown(form().MagniGlass).pixelColor(36, 35), red);
    AnswerNextModal(ExpectedModal::Dialog("QColorDialog"), [](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(Qt::blue);
        dialog->accept();
    });
    QTest::mouseClick(form().Shape1, Qt::LeftButton);
    ASSERT_EQ(form().Shape1->BrushColor(), QColor(Qt::blue));
    const QImage shown = Shown(form().PaintBox1);
    EXPECT_EQ(shown.pixelColor(150, 225), QColor(Qt::blue));
    // The curve at column 140, x = 0.8, y = 2.6: row 235 up to rounding.
    EXPECT_TRUE(shown.pixelColor(140, 234) == QColor(Qt::blue) ||
                shown.pixelColor(140, 235) == QColor(Qt::blue) ||
                shown.pixelColor(140, 236) == QColor(Qt::blue));
    EXPECT_EQ(Shown(form().MagniGlass).pixelColor(36, 35), QColor(Qt::blue));
}

// Columns 127..227 are x 0..100 and rows 300..100 are y 0..100.
class FarPointsTest : public FitTest {
protected:
    void SetUp() override {
        FitTest::SetUp();
        WindowTest::Calibrate({{127, 0}, {227, 0}, {0, 300}, {0, 100}, "0", "100", "0", "100"});
    }
    // Red at one of the rows from-to of the column.
    static bool RedIn(const QImage& view, int column, int from, int to) {
        for (int row = from; row <= to; ++row) {
            if (view.pixelColor(column, row) == QColor(Qt::red)) {
                return true;
            }
        }
        return false;
    }
};

// The second point lands on the last 32-bit column, 2147483647, where the far edges of its dot
// would overflow; it and the third, right of the view, have no dot. The rest is drawn.
TEST_F(FarPointsTest, FitPointsFarOffTheViewLeaveTheRestOfTheOverlayDrawn) {
    SetRows({{"0", "50"}, {"2147483520", "50"}, {"1000", "50"}});
    Fit(1);
    ASSERT_EQ(window->Coefficients().size(), 2u);
    const QImage view = Grab(form().PaintBox1);
    EXPECT_EQ(view.pixelColor(127, 200), QColor(Qt::red)); // the dot of (0, 50)
    EXPECT_EQ(view.pixelColor(124, 200), QColor(Qt::red));
    EXPECT_EQ(view.pixelColor(127, 204), QColor(Qt::white));
    EXPECT_TRUE(RedIn(view, 177, 199, 201)); // the line y = 50
    EXPECT_TRUE(RedIn(view, 226, 199, 201));
    EXPECT_FALSE(RedIn(view, 250, 0, view.height() - 1));
}

// y = 1.6e6 x (100 - x): the curve leaves the view upwards right after the first sample and
// comes back just before the last, its samples in between beyond the 32-bit rows. The segments
// reaching a billion rows above the view show their visible part.
TEST_F(FarPointsTest, ACurveFarBeyondTheViewShowsItsVisiblePart) {
    SetRows({{"0", "0"}, {"50", "4000000000"}, {"100", "0"}});
    Fit(2);
    ASSERT_EQ(window->Coefficients().size(), 3u);
    const QImage view = Grab(form().PaintBox1);
    EXPECT_EQ(view.pixelColor(127, 300), QColor(Qt::red)); // the first sample
    for (const int row : {0, 100, 250}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(view.pixelColor(127, row) == QColor(Qt::red) ||
                    view.pixelColor(128, row) == QColor(Qt::red));
        EXPECT_TRUE(view.pixelColor(226, row) == QColor(Qt::red) ||
                    view.pixelColor(227, row) == QColor(Qt::red));
    }
    EXPECT_FALSE(RedIn(view, 177, 0, view.height() - 1));
}

TEST_F(FitTest, ReversedMarkersStartTheCurveOnTheMinimumMarker) {
    Calibrate({{107, 0}, {100, 0}, {0, 300}, {0, 100}, "0", "7", "0", "200"});
    // A flat line y = 100 at row 200, fitted to points far left so that their dots stay away.
    SetRows({{"20", "100"}, {"30", "100"}, {"40", "100"}});
    Fit(1);
    const QImage view = Grab(form().PaintBox1);
    // The samples run from column 107 leftwards (a span of -7 keeps the first step on 107) and
    // the last segment ends before column 100.
    EXPECT_EQ(view.pixelColor(107, 200), QColor(Qt::red));
    EXPECT_EQ(view.pixelColor(104, 200), QColor(Qt::red));
    EXPECT_EQ(view.pixelColor(101, 200), QColor(Qt::red));
    EXPECT_EQ(view.pixelColor(108, 200), QColor(Qt::white));
    // Column 100 shows the x-maximum marker's dotted line in scale entry, not the curve.
    EXPECT_EQ(view.pixelColor(100, 200), QColor(Qt::black));
    EXPECT_EQ(view.pixelColor(100, 201), QColor(Qt::white));
}

TEST_F(FitTest, LogLogFitOfAPowerLawRecoversItsCoefficients) {
    Calibrate({{100, 0}, {300, 0}, {0, 300}, {0, 100}, "1", "100", "1", "100000"});
    form().xAxisLog->setChecked(true);
    form().yAxisLog->setChecked(true);
    SetRows({{"1", "3"}, {"2", "12"}, {"3", "27"}, {"4", "48"}, {"5", "75"}});
    Fit(1);
    const QString point = QString(QLocale().decimalPoint());
    EXPECT_EQ(MemoLines().value(0), "2");
    EXPECT_EQ(MemoLines().value(1), "1" + point + "09861");
    // The curve passes through the dots: the dot of (3, 27) is on a red curve pixel.
    std::int32_t p = 0;
    std::int32_t q = 0;
    ASSERT_TRUE(window->ScaleIsValid());
    ASSERT_TRUE(window->ValueToPixel(3, 27, p, q));
    const QImage view = Grab(form().PaintBox1);
    EXPECT_EQ(view.pixelColor(p, q), QColor(Qt::red));
    EXPECT_EQ(view.pixelColor(p, q - 10), QColor(Qt::white));
    std::int32_t p50 = 0;
    std::int32_t q50 = 0;
    ASSERT_TRUE(window->ValueToPixel(50, 7500, p50, q50));
    bool nearCurve = false;
    for (int dy = -2; dy <= 2; ++dy) {
        nearCurve = nearCurve || view.pixelColor(p50, q50 + dy) == QColor(Qt::red);
    }
    EXPECT_TRUE(nearCurve);
}

} // namespace
