#include "support/WindowDriver.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using AxesProposalTest = WindowTest;

// A rendered chart whose two axes read cleanly (tests/fixtures/axes): x from 0 to 250 000 and y
// from 0 to 8000, printed with thousands commas.
const QString kChart = QStringLiteral(ZELMORA_FIXTURES "/axes/chart-001.png");

QString BarText(TDiagramForm& window) {
    return window.AxesProposalBar().findChild<QLabel*>(QStringLiteral("AxesProposalText"))->text();
}

TEST_F(AxesProposalTest, CtrlLProposesAndEnterTakesTheMarkersValuesAndKinds) {
    driver::LoadPicture(*window, kChart);
    Ui::TDiagramForm& form = window->Form();
    form.AxisSet->setChecked(true);
    Key(window.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(window->AxesProposalBar().isVisible());
    EXPECT_EQ(BarText(*window),
              QStringLiteral("Javaslat a skálára: Enter elfogadja, Escape elveti"));
    // Nothing is taken before the user accepts.
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, -1);
    EXPECT_EQ(form.xmax->text(), QString());
    Key(window.get(), Qt::Key_Return);
    EXPECT_FALSE(window->AxesProposalBar().isVisible());
    const zelmora::Calibration& c = window->CalibrationRecord();
    // The widest pair of ticks: the plot's corners.
    EXPECT_EQ(c.xMinPixel, 75);
    EXPECT_EQ(c.xMaxPixel, 470);
    EXPECT_EQ(c.yMinPixel, 333);
    EXPECT_EQ(c.yMaxPixel, 20);
    EXPECT_EQ(form.xmin->text(), "0");
    EXPECT_EQ(form.xmax->text(), "250000");
    EXPECT_EQ(form.ymin->text(), "0");
    EXPECT_EQ(form.ymax->text(), "8000");
    EXPECT_FALSE(form.xAxisLog->isChecked());
    EXPECT_FALSE(form.yAxisLog->isChecked());
}

TEST_F(AxesProposalTest, EscapeDropsTheProposalAndDataEntryIgnoresTheKey) {
    driver::LoadPicture(*window, kChart);
    Ui::TDiagramForm& form = window->Form();
    form.DataSet->setChecked(true);
    Key(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(window->AxesProposalBar().isVisible());
    form.AxisSet->setChecked(true);
    Key(window.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(window->AxesProposalBar().isVisible());
    // The bar keeps to the view's top-right corner, clear of the y axis's labels at its left.
    const QWidget* view = form.ScrollBox1->viewport();
    const QRect bar = window->AxesProposalBar().geometry();
    EXPECT_EQ(window->AxesProposalBar().parentWidget(), view);
    EXPECT_EQ(bar.top(), 0);
    EXPECT_EQ(bar.right(), view->width() - 1);
    EXPECT_GT(bar.left(), 0);
    Key(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->AxesProposalBar().isVisible());
    EXPECT_EQ(window->CalibrationRecord(), zelmora::Calibration());
    EXPECT_EQ(form.xmin->text(), "0");
    EXPECT_EQ(form.xmax->text(), QString());
}

} // namespace
