// Loading a 6000 x 4000 JPEG through TPicture against a bare libjpeg decode of the same file, the
// same chart as a 24-bit BMP, and the peak resident memory of a fresh process that loads either.
// The pictures are generated into a temporary folder at start and removed at the end.
//
//   PictureLoadBench [--benchmark_repetitions=N ...]
//   PictureLoadBench --load-once FILE   (the child the memory figure is taken from)
#include "platform/TPicture.h"

#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kBmpWidth = 10000;
constexpr int kBmpHeight = 8000;

std::string jpegPath;
std::string chartBmpPath;
std::string bmpPath;

// A synthetic scanned chart: off-white paper with a little noise, a grid every 100 pixels and
// three 3-pixel curves, so that the entropy decoder has about the work of a real scan.
void ChartRow(int y, std::vector<JSAMPLE>& row, std::uint32_t& noise) {
    for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const int grain = int(noise >> 29) - 4;
        int r = 246 + grain, g = 244 + grain, b = 236 + grain;
        if (x % 100 == 0 || y % 100 == 0) {
            r = 190, g = 196, b = 220;
        }
        const double t = double(x) / kWidth;
        const int curves[3] = {int(kHeight * (0.8 - 0.6 * t * t)),
                               int(kHeight * (0.5 + 0.3 * std::sin(t * 9))),
                               int(kHeight * (0.2 + 0.6 * t))};
        for (int i = 0; i < 3; ++i) {
            if (std::abs(y - curves[i]) <= 1) {
                r = i == 0 ? 200 : 20, g = i == 1 ? 150 : 30, b = i == 2 ? 210 : 40;
            }
        }
        JSAMPLE* pixel = row.data() + 3 * static_cast<std::size_t>(x);
        pixel[0] = JSAMPLE(std::clamp(r, 0, 255));
        pixel[1] = JSAMPLE(std::clamp(g, 0, 255));
        pixel[2] = JSAMPLE(std::clamp(b, 0, 255));
    }
}

void WriteChartJpeg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(kWidth) * 3);
    std::uint32_t noise = 12345;
    while (info.next_scanline < info.image_height) {
        ChartRow(int(info.next_scanline), row, noise);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The file and info headers of a bottom-up 24-bit BMP whose rows need no padding.
void WriteBmpHeader(std::FILE* file, int width, int height) {
    const std::uint32_t dataBytes = std::uint32_t(width) * 3 * std::uint32_t(height);
    unsigned char header[54] = {'B', 'M'};
    auto put32 = [&header](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            header[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    put32(2, 54 + dataBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    header[26] = 1;
    header[28] = 24;
    put32(34, dataBytes);
    std::fwrite(header, 1, sizeof header, file);
}

// The JPEG's chart as a 24-bit BMP (6000 pixels of 3 bytes: no row padding).
void WriteChartBmp(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    WriteBmpHeader(file, kWidth, kHeight);
    std::vector<JSAMPLE> row(std::size_t(kWidth) * 3);
    std::uint32_t noise = 12345;
    for (int y = kHeight - 1; y >= 0; --y) { // bottom row first
        ChartRow(y, row, noise);
        for (std::size_t x = 0; x < row.size(); x += 3) {
            std::swap(row[x], row[x + 2]);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
}

// A 24-bit BMP large enough that Qt's default reader allocation limit (128 MiB) would refuse it.
void WriteLargeBmp(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    WriteBmpHeader(file, kBmpWidth, kBmpHeight);
    std::vector<unsigned char> row(std::size_t(kBmpWidth) * 3, 0xF0);
    for (int y = 0; y < kBmpHeight; ++y) {
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
}

// The baseline: libjpeg's classic API with its default error handler, into a malloc'd buffer.
void BareDecode(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t(info.output_width) * 3;
    auto* pixels = static_cast<JSAMPLE*>(std::malloc(stride * info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const unsigned count = std::min(16u, info.output_height - info.output_scanline);
        for (unsigned i = 0; i < count; ++i) {
            rows[i] = pixels + stride * (info.output_scanline + i);
        }
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
}

void BM_BareLibjpegDecode(benchmark::State& state) {
    for (auto _ : state) {
        BareDecode(jpegPath.c_str());
    }
}
BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_TPictureLoadJpeg(benchmark::State& state) {
    const QString path = QString::fromStdString(jpegPath);
    for (auto _ : state) {
        TPicture picture;
        picture.LoadFromFile(path);
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}
BENCHMARK(BM_TPictureLoadJpeg)->Unit(benchmark::kMillisecond);

// The baseline of the BMP load: its rows read into a malloc'd buffer and turned from BGR into RGB,
// without any check.
void BM_BareBmpRead6000x4000(benchmark::State& state) {
    const std::size_t rowBytes = std::size_t(kWidth) * 3;
    for (auto _ : state) {
        std::FILE* file = std::fopen(chartBmpPath.c_str(), "rb");
        auto* pixels = static_cast<unsigned char*>(std::malloc(rowBytes * kHeight));
        std::fseek(file, 54, SEEK_SET);
        for (int y = kHeight - 1; y >= 0; --y) {
            unsigned char* row = pixels + rowBytes * std::size_t(y);
            if (std::fread(row, 1, rowBytes, file) != rowBytes) {
                state.SkipWithError("the BMP is short");
            }
            for (std::size_t x = 0; x < rowBytes; x += 3) {
                std::swap(row[x], row[x + 2]);
            }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}
BENCHMARK(BM_BareBmpRead6000x4000)->Unit(benchmark::kMillisecond);

void BM_TPictureLoadBmp6000x4000(benchmark::State& state) {
    const QString path = QString::fromStdString(chartBmpPath);
    for (auto _ : state) {
        TPicture picture;
        picture.LoadFromFile(path);
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}
BENCHMARK(BM_TPictureLoadBmp6000x4000)->Unit(benchmark::kMillisecond);

void BM_TPictureLoadBmp10000x8000(benchmark::State& state) {
    const QString path = QString::fromStdString(bmpPath);
    for (auto _ : state) {
        TPicture picture;
        picture.LoadFromFile(path);
        if (picture.Width() != kBmpWidth) {
            state.SkipWithError("the large BMP did not load");
        }
    }
}
BENCHMARK(BM_TPictureLoadBmp10000x8000)->Unit(benchmark::kMillisecond);

// Peak resident memory (ru_maxrss, the VmHWM of /proc/self/status) of a fresh process after it
// loaded the picture, and of one that only started; a fork of this process would carry this
// process's pages into the figure.
double ChildPeakMiB(const char* mode, const std::string& path) {
    const std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe " + mode + " '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    long kib = -1;
    if (pipe == nullptr || std::fscanf(pipe, "%ld", &kib) != 1) {
        kib = -1;
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return double(kib) / 1024.0;
}

void PeakRssOfLoad(benchmark::State& state, const std::string& path) {
    double loaded = 0;
    double idle = 0;
    for (auto _ : state) {
        loaded = ChildPeakMiB("--load-once", path);
        idle = ChildPeakMiB("--start-only", path);
    }
    if (loaded < 0 || idle < 0) {
        state.SkipWithError("the child process failed");
    }
    state.counters["peak_rss_MiB"] = loaded;
    state.counters["start_only_rss_MiB"] = idle;
    state.counters["picture_MiB"] = double(kWidth) * kHeight * 3 / (1024.0 * 1024.0);
    struct stat file {};
    stat(path.c_str(), &file);
    state.counters["file_MiB"] = double(file.st_size) / (1024.0 * 1024.0);
}

void BM_PeakRssOfJpegLoad(benchmark::State& state) {
    PeakRssOfLoad(state, jpegPath);
}
BENCHMARK(BM_PeakRssOfJpegLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PeakRssOfBmpLoad(benchmark::State& state) {
    PeakRssOfLoad(state, chartBmpPath);
}
BENCHMARK(BM_PeakRssOfBmpLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) {
        TPicture picture;
        picture.LoadFromFile(QString::fromLocal8Bit(argv[2]));
        std::printf("%ld\n", picture.Empty() ? -1 : PeakRssKiB());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--start-only") == 0) {
        std::printf("%ld\n", PeakRssKiB());
        return 0;
    }

    char folder[] = "/tmp/PictureLoadBench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    jpegPath = std::string(folder) + "/chart-6000x4000.jpg";
    chartBmpPath = std::string(folder) + "/chart-6000x4000.bmp";
    bmpPath = std::string(folder) + "/plain-10000x8000.bmp";
    WriteChartJpeg(jpegPath);
    WriteChartBmp(chartBmpPath);
    WriteLargeBmp(bmpPath);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::remove(jpegPath.c_str());
    std::remove(chartBmpPath.c_str());
    std::remove(bmpPath.c_str());
    rmdir(folder);
    return 0;
}
