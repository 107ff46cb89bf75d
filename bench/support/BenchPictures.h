#pragma once

#include <QString>
#include <functional>
#include <string>

class QPainter;

// Synthetic scanned charts for the benchmarks: off-white paper with a little noise, a grid every
// 100 pixels and three 3-pixel curves, so that a decoder has about the work of a real scan. Each is
// written once into a temporary folder that goes at the program's end.
enum class ChartFormat {
    ColourJpeg, // quality 90, 4:2:0, baseline
    GreyJpeg,   // the same chart in one greyscale component
    Bmp24,      // 24-bit uncompressed, bottom-up
};

// The path of the chart file in this format and size, written on first use.
std::string ChartFile(ChartFormat format, int width, int height);

// A 16384 x 16384 greyscale progressive JPEG of 694 scans, every one legal (tests/support/
// ScanBombJpeg.h), written on first use.
std::string ScanBombFile();

// A 16384 x 16384 PNG of 16-bit RGBA samples, all zero: 2 GiB of samples in 2 MB, written on first
// use.
std::string DeepPngFile();

// A 4 GiB file that holds a JPEG start marker and nothing else (sparse: it takes no disk space),
// written on first use.
std::string HollowJpegFile();
// A PDF of A4 pages as a paper has them, written by Qt's PDF writer on first use: two columns of
// text on every page, and on the last a vector figure across the page (a frame with a grid, ticks
// and their numbers, four curves of 2000 points each with markers, a legend, a caption). With
// `pages` 1 the figure's page alone. Needs a QGuiApplication.
std::string PaperPdfFile(int pages);

// A chart as a plotting program draws it, `width` x `height`: white, a grey grid every 100 pixels,
// black axes 2 pixels wide 40 pixels in from the left and bottom edges, and over them what `data`
// draws with anti-aliasing on; written as a JPEG of quality 90 named `name`.
QString PlottedChartFile(const std::string& name, int width, int height,
                         const std::function<void(QPainter&)>& data);
