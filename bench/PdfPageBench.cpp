// A PDF page as a picture. The time to open an A4 page of a paper (a vector figure among two
// columns of text) and render it at 300 dpi into the picture, against Debian's pdftoppm -r 300
// rendering the same page (a process of its own, its image written to /dev/null), the two run
// in random order each round, with the ratio of their medians. Then the peak resident memory of
// the real main window that loads the page through OpenPictureFile (the path of a drop and of the
// command line) and paints it on a private X server, against the idle window's, beside the
// page's pixels at the store's three bytes a pixel.
//
//   PdfPageBench [--benchmark_filter=... ...]
//   PdfPageBench --window-peak FILE | --idle-window   (the children the memory figures come from)

#include "Diagram.h"

#include "platform/PdfDocument.h"
#include "platform/TPicture.h"
#include "support/BenchPictures.h"
#include "support/ChildRun.h"
#include "support/PrivateDisplay.h"
#include "support/ProcessStatus.h"
#include "support/RealWindow.h"
#include "support/SideBySide.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int kResolution = 300;
// The figure's page of the two-page paper.
constexpr int kPage = 2;

double ElapsedMs(long long since) {
    return double(MonotonicNs() - since) / 1e6;
}

void BM_RenderA4PageAt300Dpi_vs_pdftoppm(benchmark::State& state) {
    const std::string path = PaperPdfFile(2);
    const QString qpath = QString::fromStdString(path);
    const std::string page = std::to_string(kPage);
    std::mt19937 coin(20240619);
    std::vector<double> ours;
    std::vector<double> pdftoppm;
    QSize size;
    for (auto _ : state) {
        const auto timeOurs = [&] {
            const long long start = MonotonicNs();
            TPicture picture;
            PdfDocument document = TPicture::OpenPdf(qpath);
            picture.LoadFromPdfPage(document, kPage, kResolution);
            ours.push_back(ElapsedMs(start));
            size = QSize(picture.Width(), picture.Height());
        };
        const auto timePdftoppm = [&] {
            const long long start = MonotonicNs();
            const int child =
                StartProgram("/usr/bin/pdftoppm", {"-r", std::to_string(kResolution), "-f", page,
                                                   "-l", page, "-singlefile", path});
            int status = 0;
            waitpid(child, &status, 0);
            pdftoppm.push_back(ElapsedMs(start));
            if (child == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                pdftoppm.back() = -1;
            }
        };
        RunBothInRandomOrder(coin, timeOurs, timePdftoppm);
        if (pdftoppm.back() < 0) {
            state.SkipWithError("pdftoppm (Debian: poppler-utils) did not run");
            return;
        }
        state.SetIterationTime(ours.back() / 1000);
    }
    SetMediansAndRatio(state, "TPicture_ms", ours, "pdftoppm_ms", pdftoppm);
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_RenderA4PageAt300Dpi_vs_pdftoppm)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

double ChildPeakMiB(const std::vector<std::string>& arguments) {
    const std::vector<double> figures = Figures(RunSelf(arguments));
    return figures.size() == 1 && figures[0] > 0 ? figures[0] / 1024.0 : -1;
}

// The window that loads the page and the idle window alternate in an order drawn at random.
void BM_PeakRssOfA4PageAt300Dpi(benchmark::State& state) {
    const std::string path = PaperPdfFile(1);
    std::mt19937 coin(20240620);
    std::vector<double> loaded;
    std::vector<double> idle;
    std::vector<double> over;
    for (auto _ : state) {
        const auto runLoaded = [&] { loaded.push_back(ChildPeakMiB({"--window-peak", path})); };
        const auto runIdle = [&] { idle.push_back(ChildPeakMiB({"--idle-window"})); };
        RunBothInRandomOrder(coin, runLoaded, runIdle);
        if (loaded.back() < 0 || idle.back() < 0) {
            state.SkipWithError("a child process failed");
            return;
        }
        over.push_back(loaded.back() - idle.back());
    }
    PdfDocument document;
    document.Open(QString::fromStdString(path));
    const QSize size = document.PixelSize(1, kResolution);
    state.SetLabel(PlatformLabel());
    state.counters["window_MiB"] = Median(loaded);
    state.counters["idle_MiB"] = Median(idle);
    state.counters["over_idle_MiB"] = Median(over);
    state.counters["page_rgb888_MiB"] = double(size.width()) * size.height() * 3 / (1 << 20);
}
BENCHMARK(BM_PeakRssOfA4PageAt300Dpi)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The page of the memory figures loads at 300 dpi: the child's settings are a fresh run's.
    if (const std::optional<int> child = RunWindowPeakChild(argc, argv)) {
        return *child;
    }
    UsePrivateDisplay();
    // The paper is written by Qt's PDF writer.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
