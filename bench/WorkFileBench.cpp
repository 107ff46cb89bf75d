// The work file of a 6000 x 4000 colour JPEG and 30 000 points: saving it (Ctrl+S), and opening it
// in a fresh window as a user does the next day, each against loading the JPEG itself into a fresh
// window, all three timed in every round in an order drawn at random, with their medians and the
// ratios to the JPEG's. A fresh window is shown before its timing starts.

#include "Diagram.h"

#include "SeriesList.h"
#include "platform/TStringGrid.h"
#include "support/BenchPictures.h"
#include "support/ChildRun.h"
#include "support/ModalAnswer.h"
#include "support/SideBySide.h"
#include "support/WindowDriver.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

void BM_WorkFileSaveAndOpen_vs_JpegLoad(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    const QString jpeg = QString::fromStdString(ChartFile(ChartFormat::ColourJpeg, 6000, 4000));
    window.OpenPictureFile(jpeg);
    driver::Calibrate(window, {{100, 0}, {5900, 0}, {0, 3900}, {0, 100}, "0", "100", "0", "100"});
    window.Form().DataSet->setChecked(true);
    TStringGrid& grid = window.Series().Current().Grid();
    constexpr int kPoints = 30000;
    grid.SetRowCount(kPoints + 1);
    for (int r = 1; r <= kPoints; ++r) {
        grid.SetCells(0, r, QStringLiteral("%1,%2").arg(r * 37 % 100).arg(r % 10));
        grid.SetCells(1, r, QStringLiteral("%1,%2").arg(r * 53 % 100).arg(r % 7));
    }
    QTemporaryDir folder;
    const QString work = folder.filePath(QStringLiteral("bench.zelmora"));
    ChooseFileInNextDialog(work);
    window.SaveWorkAsClick();
    QCoreApplication::processEvents();
    std::vector<double> saveMs;
    std::vector<double> openMs;
    std::vector<double> jpegMs;
    const auto timed = [](std::vector<double>& ms, const std::function<void()>& act) {
        return [&ms, act] {
            const long long start = MonotonicNs();
            act();
            QCoreApplication::processEvents();
            ms.push_back(double(MonotonicNs() - start) / 1e6);
        };
    };
    std::unique_ptr<TDiagramForm> fresh;
    const auto freshWindow = [&fresh] {
        fresh = std::make_unique<TDiagramForm>();
        fresh->show();
        QCoreApplication::processEvents();
    };
    std::vector<std::function<void()>> order{
        timed(saveMs, [&] { window.SaveWorkClick(); }),
        [&] {
            freshWindow();
            timed(openMs, [&] { fresh->OpenWorkFile(work); })();
            driver::EmptyTable(*fresh);
        },
        [&] {
            freshWindow();
            timed(jpegMs, [&] { fresh->OpenPictureFile(jpeg); })();
        }};
    std::mt19937 coin(20270102);
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), coin);
        for (const auto& run : order) {
            run();
        }
    }
    SetMediansAndRatio(state, "open_ms", openMs, "jpeg_ms", jpegMs);
    state.counters["save_ms"] = Median(saveMs);
    state.counters["save_ratio"] = Median(saveMs) / Median(jpegMs);
    driver::EmptyTable(window);
}

} // namespace

BENCHMARK(BM_WorkFileSaveAndOpen_vs_JpegLoad)->Iterations(15)->Unit(benchmark::kMillisecond);
