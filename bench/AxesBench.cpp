// Reading the axes of a 1200 x 800 chart: from the Ctrl+L key in scale entry to the proposal
// shown in its bar, through the real window (the label reader opened before the first round), and
// the reading alone (frame, ticks, labels and their reading) as core does it.

#include "Diagram.h"
#include "PictureRgbSource.h"

#include "ui_Diagram.h"

#include "core/extraction/AxisReading.h"
#include "platform/TPicture.h"
#include "platform/LabelReaderModule.h"

#include "support/WindowDriver.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// A chart rendered at 1200 x 800 for this benchmark (tests/fixtures/axes/make-charts): x from 0 to
// 250 000 and y from 0 to 8000, printed with thousands commas; both axes are proposed.
const QString kChartFile = QStringLiteral(ZELMORA_FIXTURES "/axes/bench-1200x800.png");

void BM_CtrlLToProposal_1200x800(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    window.OpenPictureFile(kChartFile);
    window.Form().AxisSet->setChecked(true);
    // The first Ctrl+L opens the label reader (its data loaded once): not timed.
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Escape);
    for (auto _ : state) {
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        state.PauseTiming();
        if (!window.AxesProposalBar().isVisible()) {
            state.SkipWithError("no proposal shown");
            break;
        }
        QTest::keyClick(&window, Qt::Key_Escape);
        state.ResumeTiming();
    }
}

void BM_ReadAxes_1200x800(benchmark::State& state) {
    TPicture picture;
    picture.LoadFromFile(kChartFile);
    const std::unique_ptr<zelmora::LabelReader> reader = platform::OpenLabelReader();
    if (!reader) {
        state.SkipWithError("the label reader's data is missing");
        return;
    }
    const zelmora::PictureSource source = app::PictureRgbSource(picture);
    int proposed = 0;
    for (auto _ : state) {
        const zelmora::AxesReading axes = zelmora::ReadAxes(source, *reader);
        proposed = int(axes.x.scale.markers.has_value()) + int(axes.y.scale.markers.has_value());
    }
    state.counters["axes proposed"] = proposed;
}

} // namespace

BENCHMARK(BM_CtrlLToProposal_1200x800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAxes_1200x800)->Unit(benchmark::kMillisecond);
