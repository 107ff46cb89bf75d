// Extraction on charts drawn by real plotting programs (tests/fixtures/extraction, written by
// make-extraction-charts): the plot frame, curve following and symbol finding measured against
// what the charts were drawn from, in picture pixels, through the real picture loader.

#include "app/ChartTruth.h"

#include "PictureRgbSource.h"
#include "core/extraction/PlotFrame.h"
#include "platform/TPicture.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The charts: those the tests carry, or another folder of them named by
// ZELMORA_EXTRACTION_CHARTS (a larger set written by make-extraction-charts).
std::vector<ChartTruth> Charts() {
    const char* other = std::getenv("ZELMORA_EXTRACTION_CHARTS");
    return ReadChartTruths(other != nullptr ? QString::fromLocal8Bit(other)
                                            : QStringLiteral(ZELMORA_FIXTURES "/extraction"));
}

QString NameOf(const ChartTruth& chart) {
    return QFileInfo(chart.picture).fileName();
}

TEST(ExtractionCharts, TheFrameIsTheAxesBoxOfEveryChart) {
    const std::vector<ChartTruth> charts = Charts();
    ASSERT_FALSE(charts.empty());
    for (const ChartTruth& chart : charts) {
        TPicture picture;
        picture.LoadFromFile(chart.picture);
        const QPoint click =
            chart.curves.empty() ? chart.symbols.front().click : chart.curves.front().click;
        const std::optional<zelmora::PlotFrame> frame =
            zelmora::FindPlotFrame(app::PictureRgbSource(picture), click.x(), click.y());
        const std::string name = NameOf(chart).toStdString();
        ASSERT_TRUE(frame) << name;
        // The plotting program puts its lines on whole pixels, up to a pixel off its axes box.
        EXPECT_NEAR(frame->topLeft.column, chart.left, 1.5) << name;
        EXPECT_NEAR(frame->topLeft.row, chart.top, 1.5) << name;
        EXPECT_NEAR(frame->bottomRight.column, chart.right, 1.5) << name;
        EXPECT_NEAR(frame->bottomRight.row, chart.bottom, 1.5) << name;
    }
}

} // namespace
