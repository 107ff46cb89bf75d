// The axis reading measured on the rendered charts of tests/fixtures/axes (made by its
// make-charts with matplotlib and gnuplot, with their true scales in truth.json): as rendered,
// stored as JPEG of quality 70, and as a scan (tinted paper, blurred, noisy, JPEG of quality 80).
// No axis may be proposed more than 2 pixels off its true scale; the shares proposed within a
// pixel are printed as a table.

#include "core/extraction/AxisReading.h"
#include "platform/LabelReaderModule.h"

#include <QBuffer>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kCharts = ZELMORA_FIXTURES "/axes";

struct TrueAxis {
    bool log = false;
    double a = 0; // pixel = a + b * u, u the value or its decimal logarithm
    double b = 0;
    double from = 0;
    double to = 0;
};

TrueAxis AxisOf(const nlohmann::json& j) {
    return {j.at("log").get<bool>(), j.at("a").get<double>(), j.at("b").get<double>(),
            j.at("from").get<double>(), j.at("to").get<double>()};
}

// How far the proposed markers put the plot's ends from where they truly are; infinite for the
// wrong kind of scale.
double ProposalError(const zelmora::AxisMarkers& m, const TrueAxis& truth) {
    if (m.logarithmic != truth.log) {
        return INFINITY;
    }
    auto u = [&](double v) { return truth.log ? std::log10(v) : v; };
    // The values as the calibration keeps them: single precision.
    const double u1 = u(float(m.minValue.value));
    const double u2 = u(float(m.maxValue.value));
    double worst = 0;
    for (const double end : {truth.from, truth.to}) {
        const double value = (end - truth.a) / truth.b;
        const double proposed = m.minPixel + (m.maxPixel - m.minPixel) * (value - u1) / (u2 - u1);
        worst = std::max(worst, std::abs(proposed - end));
    }
    return worst;
}

QImage Jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB888);
}

// A scanned page: yellowish grey paper, the ink a little lighter, a blur of about half a pixel,
// noise of a few grey levels, stored as a JPEG.
QImage Scanned(const QImage& image, unsigned seed) {
    QImage out(image.size(), QImage::Format_RGB888);
    std::mt19937 random(seed);
    const int w = image.width();
    const int h = image.height();
    const int paper[3] = {236, 232, 220};
    // The blur's weights are 1, 2, 1 across and down: each row summed across first.
    std::vector<int> across(std::size_t(3 * w * h));
    for (int r = 0; r < h; ++r) {
        const uchar* line = image.constScanLine(r);
        for (int c = 0; c < w; ++c) {
            const uchar* left = line + 3 * std::max(c - 1, 0);
            const uchar* right = line + 3 * std::min(c + 1, w - 1);
            for (int k = 0; k < 3; ++k) {
                across[std::size_t(3 * (r * w + c) + k)] = left[k] + 2 * line[3 * c + k] + right[k];
            }
        }
    }
    for (int r = 0; r < h; ++r) {
        const int* up = across.data() + 3 * w * std::max(r - 1, 0);
        const int* here = across.data() + 3 * w * r;
        const int* down = across.data() + 3 * w * std::min(r + 1, h - 1);
        uchar* line = out.scanLine(r);
        for (int c = 0; c < w; ++c) {
            const int n = int(random() % 13) - 6; // noise of -6 to 6
            for (int k = 0; k < 3; ++k) {
                const int i = 3 * c + k;
                const double blurred = double(up[i] + 2 * here[i] + down[i]) / 16 / 255.0;
                line[i] = uchar(std::clamp(int(30 + blurred * (paper[k] - 30)) + n, 0, 255));
            }
        }
    }
    return Jpeg(out, 80);
}

zelmora::PictureSource SourceOf(const QImage& image) {
    return {image.width(), image.height(),
            [&image](std::int32_t row, std::int32_t column, std::int32_t count, std::uint8_t* rgb) {
                std::copy_n(image.constScanLine(row) + 3 * column, 3 * count, rgb);
            }};
}

struct Tally {
    int charts = 0;
    int bothWithinOne = 0;
    int axesProposed = 0;
    int axesWithinOne = 0;
    int axesWrong = 0;
    std::vector<std::string> wrong;
};

std::vector<nlohmann::json> Charts() {
    std::ifstream in(kCharts + "/truth.json");
    return nlohmann::json::parse(in).get<std::vector<nlohmann::json>>();
}

// The program that drew a chart, from its file's name: matplotlib's chart-NNN, gnuplot's
// gnuplot-NNN.
std::string Renderer(const std::string& file) {
    return file.substr(0, file.find('-'));
}

enum class Variant { Clean, Jpeg70, Scan };

// The tallies of one variant of the charts, by the program that drew them.
std::map<std::string, Tally> Measure(Variant variant, zelmora::LabelReader& reader) {
    std::map<std::string, Tally> tallies;
    unsigned seed = 28;
    for (const nlohmann::json& chart : Charts()) {
        const std::string file = chart.at("file").get<std::string>();
        const QImage clean = QImage(QString::fromStdString(kCharts + "/" + file))
                                 .convertToFormat(QImage::Format_RGB888);
        const QImage image = variant == Variant::Clean    ? clean
                             : variant == Variant::Jpeg70 ? Jpeg(clean, 70)
                                                          : Scanned(clean, seed++);
        const zelmora::AxesReading axes = zelmora::ReadAxes(SourceOf(image), reader);
        Tally& tally = tallies[Renderer(file)];
        ++tally.charts;
        int within = 0;
        for (const auto& [reading, truth, name] :
             {std::tuple{&axes.x, AxisOf(chart.at("x")), "x"},
              std::tuple{&axes.y, AxisOf(chart.at("y")), "y"}}) {
            if (!reading->scale.markers) {
                continue;
            }
            ++tally.axesProposed;
            const double error = ProposalError(*reading->scale.markers, truth);
            // A pixel at most, less the rounding of the single-precision values: a marker on a
            // tick drawn a whole pixel past its place is within it.
            if (error <= 1 + 1e-6) {
                ++tally.axesWithinOne;
                ++within;
            } else if (error > 2) {
                ++tally.axesWrong;
                tally.wrong.push_back(file + " " + name + " off by " + std::to_string(error));
            }
        }
        tally.bothWithinOne += within == 2;
    }
    return tallies;
}

double Share(int part, int whole) {
    return whole == 0 ? 0 : 100.0 * part / whole;
}

TEST(AxisCharts, ProposesNoAxisWrongAndMostWithinAPixel) {
    const std::unique_ptr<zelmora::LabelReader> reader = platform::OpenLabelReader();
    ASSERT_TRUE(reader) << "the English data of the label reader is missing";
    struct Set {
        const char* name;
        Variant variant;
        // Per cent of the charts with both axes within a pixel, by the program that drew them.
        std::map<std::string, double> minBothWithinOne;
    };
    // The shares reached when these charts were last measured, less a little: a change that
    // reads fewer axes shows here.
    const Set sets[] = {
        {"clean", Variant::Clean, {{"chart", 65}, {"gnuplot", 75}}},
        {"JPEG q70", Variant::Jpeg70, {{"chart", 61}, {"gnuplot", 77}}},
        {"scan-like", Variant::Scan, {{"chart", 5}, {"gnuplot", 0}}},
    };
    std::printf(
        "| set | drawn by | charts | both axes within 1 px | axes proposed | axes within 1 px | "
        "axes off by more than 2 px |\n|---|---|---|---|---|---|---|\n");
    for (const Set& set : sets) {
        for (const auto& [renderer, t] : Measure(set.variant, *reader)) {
            std::printf("| %s | %s | %d | %d (%.0f %%) | %d of %d | %d | %d |\n", set.name,
                        renderer == "chart" ? "matplotlib" : renderer.c_str(), t.charts,
                        t.bothWithinOne, Share(t.bothWithinOne, t.charts), t.axesProposed,
                        2 * t.charts, t.axesWithinOne, t.axesWrong);
            for (const std::string& wrong : t.wrong) {
                ADD_FAILURE() << set.name << ": " << wrong;
            }
            EXPECT_GE(Share(t.bothWithinOne, t.charts), set.minBothWithinOne.at(renderer))
                << set.name << ", " << renderer;
        }
    }
}

TEST(AxisCharts, SaysWhenTheReadersDataIsMissing) {
    EXPECT_FALSE(platform::OpenLabelReader(ZELMORA_FIXTURES "/axes"));
}

} // namespace
