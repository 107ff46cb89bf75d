// Straightening: a 6000 x 4000 scan turned by 1 degree straightened through the window (Enter:
// the new picture resampled, stored and shown), with the memory it takes beside the picture's
// own; the resampling alone through the picture's pixel adapter; finding the frame (Ctrl+R).
// And, on the charts `tests/fixtures/make-straighten --charts DIR` renders (ZELMORA_STRAIGHTEN_
// CHARTS=DIR), how often the frame is found without help, how near the straightened charts put
// their points, and the values a curve trace reads from the turned charts before and after.

#include "Diagram.h"
#include "PictureRgbSource.h"
#include "StraightenedPicture.h"

#include "ui_Diagram.h"

#include "core/extraction/CurveTrace.h"
#include "core/extraction/PlotFrame.h"
#include "core/straighten/Resampling.h"
#include "platform/TPicture.h"

#include "support/ChildRun.h"
#include "support/Offscreen.h"
#include "support/ProcessStatus.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A scanned chart: a frame 5000 x 3400 pixels with a grey grid, ticks and three curves, turned by
// 1 degree about the middle, as a JPEG of quality 90 (colour, or one grey component).
QString ScanFile(bool grey) {
    static QTemporaryDir folder;
    const QString path =
        folder.filePath(grey ? QStringLiteral("scan-grey.jpg") : QStringLiteral("scan.jpg"));
    if (QFile::exists(path)) {
        return path;
    }
    QImage scan(kWidth, kHeight, QImage::Format_RGB888);
    scan.fill(QColor(250, 248, 242));
    QPainter painter(&scan);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kWidth / 2.0, kHeight / 2.0);
    painter.rotate(1);
    painter.translate(-kWidth / 2.0, -kHeight / 2.0);
    const QRectF frame(500, 300, 5000, 3400);
    painter.setPen(QPen(QColor(190, 190, 190), 2));
    for (double x = frame.left(); x <= frame.right(); x += 500) {
        painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    }
    for (double y = frame.top() + 340; y < frame.bottom(); y += 340) {
        painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    }
    painter.setPen(QPen(Qt::black, 5));
    painter.drawRect(frame);
    for (double x = frame.left(); x <= frame.right(); x += 500) {
        painter.drawLine(QPointF(x, frame.bottom()), QPointF(x, frame.bottom() + 30));
    }
    const QColor colours[] = {QColor(200, 30, 40), QColor(20, 150, 40), QColor(20, 30, 210)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath curve;
        for (double x = frame.left() + 100; x <= frame.right() - 100; x += 4) {
            const double t = (x - frame.left()) / frame.width();
            const double y = frame.top() + frame.height() * (0.5 + 0.35 * std::sin(9 * t + 2 * i));
            x == frame.left() + 100 ? curve.moveTo(x, y) : curve.lineTo(x, y);
        }
        painter.setPen(QPen(colours[i], 3));
        painter.drawPath(curve);
    }
    painter.end();
    (grey ? scan.convertToFormat(QImage::Format_Grayscale8) : scan).save(path, "JPEG", 90);
    return path;
}

const TPicture& Scan(bool grey) {
    static std::map<bool, TPicture> pictures;
    if (!pictures.count(grey)) {
        pictures[grey].LoadFromFile(ScanFile(grey));
    }
    return pictures[grey];
}

std::optional<zelmora::Straightening> ScanStep(const TPicture& scan) {
    const std::optional<zelmora::PlotFrame> frame =
        zelmora::FindPlotFrame(app::PictureRgbSource(scan), kWidth / 2, kHeight / 2);
    if (!frame) {
        return std::nullopt;
    }
    return zelmora::Straightening::Plan(
        {frame->topLeft, frame->topRight, frame->bottomRight, frame->bottomLeft}, scan.Width(),
        scan.Height());
}

void BM_FindFrame_6000x4000(benchmark::State& state) {
    const zelmora::PictureSource source = app::PictureRgbSource(Scan(false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelmora::FindPlotFrame(source, kWidth / 2, kHeight / 2));
    }
}

// The resampling alone, into memory of the new picture's size: colour (state 0) or grey (1).
void BM_Resample_6000x4000(benchmark::State& state) {
    const bool grey = state.range(0) == 1;
    const TPicture& scan = Scan(grey);
    const std::optional<zelmora::Straightening> step = ScanStep(scan);
    if (!step) {
        state.SkipWithError("no frame found on the scan");
        return;
    }
    const int channels = grey ? 1 : 3;
    std::vector<std::uint8_t> pixels(std::size_t(channels) * std::size_t(step->width) *
                                     std::size_t(step->height));
    const zelmora::Homography toOriginal = *step->ToOriginal();
    for (auto _ : state) {
        zelmora::ResampleBicubic(app::PictureRgbSource(scan), toOriginal, step->width, step->height,
                                 channels, [&](std::int32_t row) {
                                     return pixels.data() + std::size_t(channels) *
                                                                std::size_t(step->width) *
                                                                std::size_t(row);
                                 });
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(grey ? "grey" : "colour");
}

// The window with the scan, the whole of it in view as a user sees it to straighten it (the
// frame around the middle), and Ctrl+R's handles on its frame; false when none was found.
bool ReadyToStraighten(TDiagramForm& window, const QString& scan) {
    window.show();
    window.OpenPictureFile(scan);
    window.ZoomToWholePicture();
    window.StraightenKey();
    QCoreApplication::processEvents();
    return window.Corners() && window.Corners()->Complete();
}

// Child: Enter in a process of its own, so that no memory freed before hides its peak; prints
// the peak resident growth during Enter, the original's store and the straightened one, in MiB.
int EnterPeakChild(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    TDiagramForm window;
    if (!ReadyToStraighten(window, QString::fromLocal8Bit(argv[2]))) {
        return 1;
    }
    const double original = double(window.Picture()->HeldBytes()) / (1 << 20);
    const long before = StatusKiB("VmRSS");
    ResetPeak();
    QTest::keyClick(window.Form().PaintBox1, Qt::Key_Return);
    const double growth = double(StatusKiB("VmHWM") - before) / 1024;
    if (!window.Straightened()) {
        return 1;
    }
    std::printf("%.1f %.1f %.1f\n", growth, original,
                double(window.Picture()->HeldBytes()) / (1 << 20));
    return 0;
}

// Enter with the handles on the scan's frame: the picture straightened, stored and the view
// sized to it. Beside it, from a process of its own, the peak memory Enter takes beyond what the
// window held, and the two stores.
void BM_StraightenEnter_6000x4000(benchmark::State& state) {
    const bool grey = state.range(0) == 1;
    TDiagramForm window;
    for (auto _ : state) {
        state.PauseTiming();
        if (!ReadyToStraighten(window, ScanFile(grey))) {
            state.SkipWithError("no frame found on the scan");
            break;
        }
        state.ResumeTiming();
        QTest::keyClick(window.Form().PaintBox1, Qt::Key_Return);
        state.PauseTiming();
        if (!window.Straightened()) {
            state.SkipWithError("the picture was not straightened");
            break;
        }
        state.ResumeTiming();
    }
    const std::vector<double> figures =
        Figures(RunSelf({"--enter-peak", ScanFile(grey).toStdString()}));
    if (figures.size() == 3) {
        state.counters["peak_growth_MiB"] = figures[0];
        state.counters["original_store_MiB"] = figures[1];
        state.counters["straightened_store_MiB"] = figures[2];
    }
    state.SetLabel(grey ? "grey" : "colour");
}

// ---- The rendered charts ------------------------------------------------------------------

struct Base {
    std::string file;
    std::array<zelmora::FramePoint, 4> frame; // as the straight chart draws it
    // Where the axes' limits lie: the frame's corners before the plotting program snaps its
    // lines to whole pixels.
    std::array<zelmora::FramePoint, 4> axes;
    std::vector<zelmora::FramePoint> points;
};

struct Chart {
    std::string file;
    const Base* base;
    std::array<double, 9> fromStraight;
};

zelmora::FramePoint Through(const std::array<double, 9>& h, zelmora::FramePoint p) {
    const double w = h[6] * p.column + h[7] * p.row + h[8];
    return {(h[0] * p.column + h[1] * p.row + h[2]) / w,
            (h[3] * p.column + h[4] * p.row + h[5]) / w};
}

double Distance(zelmora::FramePoint p, zelmora::FramePoint q) {
    return std::hypot(p.column - q.column, p.row - q.row);
}

// The curve every rendered chart draws first, over x 0..10 on a frame of y -1.5..1.5.
double Curve(double x) {
    return std::sin(x) + 0.3 * std::sin(3 * x);
}

// A linear scale with the frame's sides at x 0 and 10, y -1.5 and 1.5: the markers' pixels.
struct Scale {
    double left, right, bottom, top;
    double X(double column) const { return 10 * (column - left) / (right - left); }
    double Y(double row) const { return -1.5 + 3 * (bottom - row) / (bottom - top); }
};

// The largest error of the curve's values a trace from x = 5 reads through the scale, between
// x 0.3 and 9.7 (where the curve leaves the frame's corners); in y units and in mean pixels.
std::pair<double, double> TraceErrors(const zelmora::PictureSource& source, const Scale& scale) {
    const double column = scale.left + 0.5 * (scale.right - scale.left);
    const double row = scale.bottom - (Curve(5) + 1.5) / 3 * (scale.bottom - scale.top);
    const std::vector<zelmora::TracedPoint> traced = zelmora::TraceCurve(
        source, std::int32_t(std::lround(column)), std::int32_t(std::lround(row)));
    double worst = 0;
    double sumPixels = 0;
    int counted = 0;
    for (const zelmora::TracedPoint& p : traced) {
        const double x = scale.X(p.column);
        if (x < 0.3 || x > 9.7) {
            continue;
        }
        const double error = std::abs(scale.Y(p.row) - Curve(x));
        worst = std::max(worst, error);
        sumPixels += error / 3 * (scale.bottom - scale.top);
        ++counted;
    }
    constexpr double kNone = std::numeric_limits<double>::infinity();
    return counted < 20 ? std::pair{kNone, kNone} : std::pair{worst, sumPixels / counted};
}

void BM_RenderedCharts(benchmark::State& state) {
    const char* folder = std::getenv("ZELMORA_STRAIGHTEN_CHARTS");
    if (folder == nullptr) {
        state.SkipWithError("ZELMORA_STRAIGHTEN_CHARTS names no folder of rendered charts");
        return;
    }
    std::ifstream listing(std::string(folder) + "/charts.txt");
    std::vector<std::unique_ptr<Base>> bases;
    std::vector<Chart> charts;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "base") {
            auto base = std::make_unique<Base>();
            in >> base->file;
            for (zelmora::FramePoint& corner : base->frame) {
                in >> corner.column >> corner.row;
            }
            bases.push_back(std::move(base));
        } else if (kind == "axes") {
            for (zelmora::FramePoint& corner : bases.back()->axes) {
                in >> corner.column >> corner.row;
            }
        } else if (kind == "point") {
            zelmora::FramePoint p;
            in >> p.column >> p.row;
            bases.back()->points.push_back(p);
        } else if (kind == "chart") {
            Chart chart{{}, bases.back().get(), {}};
            in >> chart.file;
            for (double& term : chart.fromStraight) {
                in >> term;
            }
            charts.push_back(chart);
        }
    }
    int found = 0;
    int wrong = 0;
    int none = 0;
    double worstPointError = 0;
    double pointErrorSum = 0;
    int pointCount = 0;
    double worstTraceBefore = 0;
    double worstTraceAfter = 0;
    double worstTraceAfterPixels = 0;
    for (auto _ : state) {
        for (const Chart& chart : charts) {
            TPicture picture;
            picture.LoadFromFile(QString::fromStdString(std::string(folder) + "/" + chart.file));
            const zelmora::PictureSource source = app::PictureRgbSource(picture);
            const std::optional<zelmora::PlotFrame> frame =
                zelmora::FindPlotFrame(source, picture.Width() / 2, picture.Height() / 2);
            if (!frame) {
                ++none;
                std::fprintf(stderr, "%s: no frame\n", chart.file.c_str());
                continue;
            }
            const std::array<zelmora::FramePoint, 4> corners{frame->topLeft, frame->topRight,
                                                             frame->bottomRight, frame->bottomLeft};
            double error = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                error = std::max(
                    error, Distance(corners[i], Through(chart.fromStraight, chart.base->frame[i])));
            }
            if (error > 3) {
                ++wrong;
                std::fprintf(stderr, "%s: a corner %.1f pixels off\n", chart.file.c_str(), error);
                continue;
            }
            ++found;
            const std::optional<zelmora::Straightening> step =
                zelmora::Straightening::Plan(corners, picture.Width(), picture.Height());
            if (!step) {
                continue;
            }
            // Where the straightened chart shows each point, beside where the straight chart,
            // scaled to the straightened frame, puts it.
            const zelmora::Homography there = *step->ToStraightened();
            const std::array<zelmora::FramePoint, 4>& straight = chart.base->frame;
            for (const zelmora::FramePoint& p : chart.base->points) {
                const zelmora::FramePoint shown = there.Map(Through(chart.fromStraight, p));
                const zelmora::FramePoint expected{
                    step->frame.left + (p.column - straight[0].column) /
                                           (straight[1].column - straight[0].column) *
                                           (step->frame.right - step->frame.left),
                    step->frame.top + (p.row - straight[0].row) /
                                          (straight[3].row - straight[0].row) *
                                          (step->frame.bottom - step->frame.top)};
                const double off = Distance(shown, expected);
                worstPointError = std::max(worstPointError, off);
                pointErrorSum += off;
                ++pointCount;
            }
            if (chart.file.find("-turned") == std::string::npos) {
                continue;
            }
            // A trace read with markers on the frame's corners as the turned picture shows them,
            // and after the straightening with the scale where the axes' limits now lie.
            const Scale before{std::round(corners[3].column), std::round(corners[2].column),
                               std::round(corners[3].row), std::round(corners[0].row)};
            const double traceBefore = TraceErrors(source, before).first;
            const std::unique_ptr<TPicture> straightened =
                app::StraightenedPicture(picture, *step, QStringLiteral("A kiegyenesített kép"));
            std::array<zelmora::FramePoint, 4> axes;
            for (std::size_t i = 0; i < 4; ++i) {
                axes[i] = there.Map(Through(chart.fromStraight, chart.base->axes[i]));
            }
            const Scale after{(axes[0].column + axes[3].column) / 2,
                              (axes[1].column + axes[2].column) / 2,
                              (axes[2].row + axes[3].row) / 2, (axes[0].row + axes[1].row) / 2};
            const auto [traceAfter, traceAfterPixels] =
                TraceErrors(app::PictureRgbSource(*straightened), after);
            std::fprintf(stderr, "%s: trace error %.4f before, %.4f (%.2f px mean) after\n",
                         chart.file.c_str(), traceBefore, traceAfter, traceAfterPixels);
            // The trace's JPEG troubles (a grid it wanders onto) are the trace's, not the
            // straightening's: the goal is measured on the lossless charts.
            if (chart.file.find(".png") != std::string::npos) {
                worstTraceBefore = std::max(worstTraceBefore, traceBefore);
                worstTraceAfter = std::max(worstTraceAfter, traceAfter);
                worstTraceAfterPixels = std::max(worstTraceAfterPixels, traceAfterPixels);
            }
        }
    }
    state.counters["charts"] = double(charts.size());
    state.counters["found_share"] = double(found) / double(charts.size());
    state.counters["wrong_by_3px"] = wrong;
    state.counters["not_found"] = none;
    state.counters["point_error_max_px"] = worstPointError;
    state.counters["point_error_mean_px"] = pointCount > 0 ? pointErrorSum / pointCount : 0;
    state.counters["trace_before_max_y"] = worstTraceBefore;
    state.counters["trace_after_max_y"] = worstTraceAfter;
    state.counters["trace_after_mean_px"] = worstTraceAfterPixels;
}

} // namespace

BENCHMARK(BM_StraightenEnter_6000x4000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample_6000x4000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFrame_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderedCharts)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--enter-peak") {
        return EnterPeakChild(argc, argv);
    }
    UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
