// Loading 6000 x 4000 pictures. The load time of TPicture against a bare libjpeg RGB decode of the
// same file, the two measured in random interleaving, with the ratio of their medians. The peak
// resident memory of the real main window that loads the picture through LoadPictureFile (the path
// the open dialog and a dropped file take), paints it on a private X server and exits, against that
// of a bare decode in a process of its own. The pictures are generated into a temporary folder.
// Then the time and peak of the window that is handed a costly file: a scan bomb (a small
// progressive JPEG whose 694 legal scans each visit all of its 16384 x 16384 pixels), a 16384 x
// 16384 16-bit RGBA PNG of 2 MB, a 4 GiB file of a JPEG start marker and nothing; and the time and
// peak of the window into which another program's clipboard pastes a 16384 x 16384 RGB picture
// (as PNG) or the scan bomb (as JPEG).
//
//   PictureLoadBench [--benchmark_filter=... ...]
//   PictureLoadBench --window-peak FILE | --dialog-peak FILE | --idle-window | --bare-peak FILE |
//                    --timed-load FILE | --clipboard-owner SIDE | --clipboard-file FILE TYPE |
//                    --paste-peak FILE
//                    (the children the memory, costly-file and paste figures come from)
#include "Diagram.h"

#include "platform/TPicture.h"
#include "support/BenchPictures.h"
#include "support/ChildRun.h"
#include "support/LibjpegRgb.h"
#include "support/PngBytes.h"
#include "support/PrivateDisplay.h"
#include "support/ProcessStatus.h"
#include "support/RealWindow.h"
#include "support/SideBySide.h"
#include "support/WindowDriver.h"
#include "ui_Diagram.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

using Pixels = std::unique_ptr<std::uint8_t[]>;

// The baseline for the benchmark's own 24-bit BMP: its rows read straight into an RGB888 buffer.
Pixels BareBmpDecode(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    std::uint8_t header[54];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        std::fclose(file);
        return nullptr;
    }
    const auto field = [&header](int at) {
        return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 |
               std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24;
    };
    const std::size_t width = field(18);
    const std::size_t height = field(22);
    const std::size_t stride = width * 3;
    Pixels pixels(new std::uint8_t[stride * height]);
    std::vector<std::uint8_t> row((stride + 3) / 4 * 4);
    for (std::size_t y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file) != row.size()) {
            break;
        }
        std::uint8_t* rgb = pixels.get() + stride * (height - 1 - y);
        for (std::size_t x = 0; x < width; ++x) {
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
    }
    std::fclose(file);
    return pixels;
}

double ElapsedMs(long long since) {
    return double(MonotonicNs() - since) / 1e6;
}

// The bare decode of a chart file, by its extension: the rows of a BMP, libjpeg's RGB decode of a
// JPEG.
Pixels BareDecode(const std::string& path) {
    const bool bmp = path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0;
    return bmp ? BareBmpDecode(path.c_str()) : LibjpegRgb(path.c_str()).rgb;
}

// Each iteration times both loads, in an order drawn at random, so that neither always runs on a
// warmer cache; the iteration's time is TPicture's.
void LoadTimeAgainstBareDecode(benchmark::State& state, ChartFormat format) {
    const std::string path = ChartFile(format, kWidth, kHeight);
    const QString qpath = QString::fromStdString(path);
    std::mt19937 coin(20240615);
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        const auto timeOurs = [&] {
            TPicture picture;
            const long long start = MonotonicNs();
            picture.LoadFromFile(qpath);
            ours.push_back(ElapsedMs(start));
        };
        const auto timeBare = [&] {
            const long long start = MonotonicNs();
            const Pixels pixels = BareDecode(path);
            bare.push_back(ElapsedMs(start));
            benchmark::DoNotOptimize(pixels.get());
        };
        RunBothInRandomOrder(coin, timeOurs, timeBare);
        state.SetIterationTime(ours.back() / 1000);
    }
    SetMediansAndRatio(state, "TPicture_ms", ours, "bare_ms", bare);
}

void BM_LoadTimeOfJpeg(benchmark::State& state) {
    LoadTimeAgainstBareDecode(state, ChartFormat::ColourJpeg);
}
BENCHMARK(BM_LoadTimeOfJpeg)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

void BM_LoadTimeOfGreyJpeg(benchmark::State& state) {
    LoadTimeAgainstBareDecode(state, ChartFormat::GreyJpeg);
}
BENCHMARK(BM_LoadTimeOfGreyJpeg)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

void BM_LoadTimeOfBmp(benchmark::State& state) {
    LoadTimeAgainstBareDecode(state, ChartFormat::Bmp24);
}
BENCHMARK(BM_LoadTimeOfBmp)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// Large enough that Qt's default reader allocation limit (128 MiB) would refuse it.
void BM_TPictureLoadBmp10000x8000(benchmark::State& state) {
    const QString path = QString::fromStdString(ChartFile(ChartFormat::Bmp24, 10000, 8000));
    for (auto _ : state) {
        TPicture picture;
        picture.LoadFromFile(path);
        if (picture.Width() != 10000) {
            state.SkipWithError("the large BMP did not load");
        }
    }
}
BENCHMARK(BM_TPictureLoadBmp10000x8000)->Unit(benchmark::kMillisecond);

double ChildPeakMiB(const std::vector<std::string>& arguments) {
    const std::vector<double> figures = Figures(RunSelf(arguments));
    return figures.size() == 1 && figures[0] > 0 ? figures[0] / 1024.0 : -1;
}

// The window child and the bare child alternate in an order drawn at random.
void PeakAgainstBareDecode(benchmark::State& state, ChartFormat format, const char* windowMode) {
    const std::string path = ChartFile(format, kWidth, kHeight);
    std::mt19937 coin(20240616);
    std::vector<double> window;
    std::vector<double> bare;
    for (auto _ : state) {
        const auto runWindow = [&] { window.push_back(ChildPeakMiB({windowMode, path})); };
        const auto runBare = [&] { bare.push_back(ChildPeakMiB({"--bare-peak", path})); };
        RunBothInRandomOrder(coin, runWindow, runBare);
        if (window.back() < 0 || bare.back() < 0) {
            state.SkipWithError("a child process failed");
            break;
        }
    }
    state.SetLabel(PlatformLabel());
    SetMediansAndRatio(state, "window_MiB", window, "bare_MiB", bare);
    state.counters["rgb888_MiB"] = double(kWidth) * kHeight * 3 / (1024.0 * 1024.0);
}

void BM_PeakRssOfJpegLoad(benchmark::State& state) {
    PeakAgainstBareDecode(state, ChartFormat::ColourJpeg, "--window-peak");
}
void BM_PeakRssOfGreyJpegLoad(benchmark::State& state) {
    PeakAgainstBareDecode(state, ChartFormat::GreyJpeg, "--window-peak");
}
void BM_PeakRssOfBmpLoad(benchmark::State& state) {
    PeakAgainstBareDecode(state, ChartFormat::Bmp24, "--window-peak");
}
// The same load with the open dialog's own memory (its file system model and icons) on top.
void BM_PeakRssOfJpegLoadThroughDialog(benchmark::State& state) {
    PeakAgainstBareDecode(state, ChartFormat::ColourJpeg, "--dialog-peak");
}
// The window alone, painted once: the floor under the figures above.
void BM_PeakRssOfIdleWindow(benchmark::State& state) {
    std::vector<double> idle;
    for (auto _ : state) {
        idle.push_back(ChildPeakMiB({"--idle-window"}));
    }
    state.SetLabel(PlatformLabel());
    state.counters["window_MiB"] = Median(idle);
}
BENCHMARK(BM_PeakRssOfJpegLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssOfGreyJpegLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssOfBmpLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssOfJpegLoadThroughDialog)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssOfIdleWindow)->Iterations(5)->Unit(benchmark::kMillisecond);

// The load of a costly file through the drop path, in a window of its own.
void TimedLoad(benchmark::State& state, const std::string& path) {
    std::vector<double> figures;
    for (auto _ : state) {
        figures = Figures(RunSelf({"--timed-load", path}));
    }
    if (figures.size() != 3) {
        state.SkipWithError("the child process failed");
        return;
    }
    state.SetLabel(PlatformLabel());
    state.counters["seconds"] = figures[0];
    state.counters["peak_MiB"] = figures[1];
    state.counters["refused"] = figures[2];
}

void BM_ScanBombLoad(benchmark::State& state) {
    TimedLoad(state, ScanBombFile());
}
BENCHMARK(BM_ScanBombLoad)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DeepPngLoad(benchmark::State& state) {
    TimedLoad(state, DeepPngFile());
}
BENCHMARK(BM_DeepPngLoad)->Iterations(1)->Unit(benchmark::kSecond);

void BM_HollowJpegLoad(benchmark::State& state) {
    TimedLoad(state, HollowJpegFile());
}
BENCHMARK(BM_HollowJpegLoad)->Iterations(1)->Unit(benchmark::kSecond);

// A paste from the clipboard another program owns, into a window that shows a small picture.
void TimedPaste(benchmark::State& state, const std::vector<std::string>& owner) {
    std::vector<double> figures;
    for (auto _ : state) {
        const BackgroundChild offering(owner);
        if (offering.Ready()) {
            figures = Figures(RunSelf({"--paste-peak", ChartFile(ChartFormat::Bmp24, 1000, 700)}));
        }
    }
    if (figures.size() != 3) {
        state.SkipWithError("a child process failed");
        return;
    }
    state.SetLabel(PlatformLabel());
    state.counters["seconds"] = figures[0];
    state.counters["peak_MiB"] = figures[1];
    state.counters["held_MiB"] = figures[2]; // -1: refused
}

void BM_PeakRssOfPaste16384(benchmark::State& state) {
    TimedPaste(state, {"--clipboard-owner", "16384"});
}
BENCHMARK(BM_PeakRssOfPaste16384)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ScanBombPaste(benchmark::State& state) {
    TimedPaste(state, {"--clipboard-file", ScanBombFile(), "image/jpeg"});
}
BENCHMARK(BM_ScanBombPaste)->Iterations(1)->Unit(benchmark::kSecond);

// Child: the window handed the file through the drop path; prints the seconds the load took, the
// peak resident MiB and 1 if the picture was refused, 0 if it loaded.
int TimedLoadChild(int argc, char** argv) {
    QApplication application(argc, argv);
    TDiagramForm window;
    ShowAndWaitForFirstFrame(window);
    const long long start = MonotonicNs();
    bool refused = false;
    try {
        window.OpenPictureFile(QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception&) {
        refused = true;
    }
    const double seconds = double(MonotonicNs() - start) / 1e9;
    std::printf("%.3f %.1f %d\n", seconds, double(StatusKiB("VmHWM")) / 1024.0, refused ? 1 : 0);
    return 0;
}

// Owns the clipboard with the bytes under the type; prints a line once it does and serves the
// clipboard until it is ended.
int Offer(const QString& type, const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(type, bytes);
    QApplication::clipboard()->setMimeData(data);
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// Child: owns the clipboard with a side x side RGB picture as PNG.
int ClipboardOwnerChild(int argc, char** argv) {
    QApplication application(argc, argv);
    const int side = std::atoi(argv[2]);
    QByteArray png;
    {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(qRgb(246, 244, 236));
        QPainter painter(&picture);
        painter.setPen(QColor(20, 30, 200));
        for (int at = 0; at < side; at += 100) {
            painter.drawLine(at, 0, at, side - 1);
            painter.drawLine(0, at, side - 1, at);
        }
        painter.end();
        png = PngBytes(picture);
    }
    return Offer(QStringLiteral("image/png"), png);
}

// Child: owns the clipboard with a file's bytes under the type.
int ClipboardFileChild(int argc, char** argv) {
    QApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        return 1;
    }
    return Offer(QString::fromLocal8Bit(argv[3]), file.readAll());
}

// Child: the window that shows a BMP file pastes the clipboard's picture, with the focus on a
// button, and paints it; prints the seconds the paste took, the peak resident MiB and the MiB the
// picture holds, -1 when the paste was refused.
int PasteChild(int argc, char** argv) {
    QApplication application(argc, argv);
    TDiagramForm window;
    ShowAndWaitForFirstFrame(window);
    window.OpenPictureFile(QString::fromLocal8Bit(argv[2]));
    window.activateWindow();
    while (!window.isActiveWindow()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    window.Form().LoadButton->setFocus();
    const long long start = MonotonicNs();
    bool refused = false;
    try {
        window.PastePicture();
    } catch (const std::exception&) {
        refused = true;
    }
    const double seconds = double(MonotonicNs() - start) / 1e9;
    if (window.Picture() == nullptr) {
        return 1;
    }
    window.repaint();
    SyncWithServer();
    std::printf("%.3f %.1f %.1f\n", seconds, double(StatusKiB("VmHWM")) / 1024.0,
                refused ? -1.0 : double(window.Picture()->HeldBytes()) / (1024.0 * 1024.0));
    return 0;
}

int BareChild(const char* path) {
    const Pixels pixels = BareDecode(path);
    benchmark::DoNotOptimize(pixels.get());
    std::printf("%ld\n", pixels ? StatusKiB("VmHWM") : -1);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> child = RunWindowPeakChild(argc, argv)) {
        return *child;
    }
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (argc == 3 && mode == "--timed-load") {
        return TimedLoadChild(argc, argv);
    }
    if (argc == 3 && mode == "--clipboard-owner") {
        return ClipboardOwnerChild(argc, argv);
    }
    if (argc == 4 && mode == "--clipboard-file") {
        return ClipboardFileChild(argc, argv);
    }
    if (argc == 3 && mode == "--paste-peak") {
        return PasteChild(argc, argv);
    }
    if (argc == 3 && mode == "--bare-peak") {
        return BareChild(argv[2]);
    }
    UsePrivateDisplay();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
