/*
 * Makes the benchmarks' input pictures on disk and hands back their paths. A request builds a path
 * in one temporary folder, records it for removal at exit, then writes the file. Except for the
 * plotted charts, a path is kept in a function-local static, so repeated requests with the same
 * arguments cost a lookup and the encoding is not done again. The scanned charts are computed row
 * by row from fixed seeds, which gives the same pixels on every run, while the paper pages and
 * plotted charts are drawn with QPainter.
 */
#include "BenchPictures.h"

#include "support/PngWriter.h"
#include "support/ScanBombJpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace {

// The folder is made on the first call and its name kept for the rest of the run. mkdtemp replaces
// the X's in place, hence the writable array. With no folder nothing can be written, so failure
// ends the program.
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/zelmora-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return std::string(name);
    }();
    return folder;
}

std::vector<std::string>& Written() {
    static std::vector<std::string> files;
    return files;
}

// rmdir removes only an empty folder, so a file put there without going through Remember would
// keep the folder on disk.
void RemoveWritten() {
    for (const std::string& file : Written()) {
        std::remove(file.c_str());
    }
    rmdir(Folder().c_str());
}

// One RGB row of the chart.
void ChartRow(int width, int height, int y, std::vector<std::uint8_t>& rgb, std::uint32_t& noise) {
    for (int x = 0; x < width; ++x) {
        // The generator's state is passed by reference and runs on from row to row, so the grain
        // does not repeat down the picture. Unsigned arithmetic wraps at 32 bits, and the top
        // three bits, 0 to 7, give a grain of -4 to 3.
        noise = noise * 1664525u + 1013904223u;
        const int grain = int(noise >> 29) - 4;
        int r = 246 + grain, g = 244 + grain, b = 236 + grain;
        if (x % 100 == 0 || y % 100 == 0) {
            r = 190, g = 196, b = 220;
        }
        const double t = double(x) / width;
        // Rows are counted from the top. Halfway across a chart 4000 high, t is 0.5 and the first
        // curve lies near row 2600, the third near row 2000.
        const int curves[3] = {int(height * (0.8 - 0.6 * t * t)),
                               int(height * (0.5 + 0.3 * std::sin(t * 9))),
                               int(height * (0.2 + 0.6 * t))};
        // Curves are painted over the grid, and where two cross the later one wins. A distance of
        // at most 1 makes each curve three rows high in any column.
        for (int i = 0; i < 3; ++i) {
            if (std::abs(y - curves[i]) <= 1) {
                r = i == 0 ? 200 : 20, g = i == 1 ? 150 : 30, b = i == 2 ? 210 : 40;
            }
        }
        rgb[std::size_t(3 * x)] = std::uint8_t(std::clamp(r, 0, 255));
        rgb[std::size_t(3 * x + 1)] = std::uint8_t(std::clamp(g, 0, 255));
        rgb[std::size_t(3 * x + 2)] = std::uint8_t(std::clamp(b, 0, 255));
    }
}

// ChartRow supplies each scanline as RGB, and for a grey file the row is reduced to one byte per
// pixel before it is encoded.
void WriteJpeg(const std::string& path, int width, int height, bool grey) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes after
    // them because they would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    std::uint32_t noise = 12345;
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and names the row to
    // draw.
    while (info.next_scanline < info.image_height) {
        ChartRow(width, height, int(info.next_scanline), row, noise);
        if (grey) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &row[std::size_t(3 * x)];
                // The grey bytes overwrite the row from its front. Pixel x is read from 3x onwards
                // and written at x, so no unread pixel is lost. The weights add up to 1000: (200,
                // 30, 40) gives 81970 / 1000, that is 81.
                row[std::size_t(x)] = std::uint8_t((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Shifting the bytes out stores the value little-endian, as a BMP header needs, whatever the
// machine's own byte order.
void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = std::uint8_t(value >> (8 * i));
    }
}

void WriteBmp(const std::string& path, int width, int height) {
    // Rows are padded to a multiple of four bytes: a width of 101 needs 303 bytes and takes 304.
    // The padding stays zero because the loop below never writes it.
    const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) / 4 * 4;
    const std::uint32_t dataBytes = rowBytes * std::uint32_t(height);
    std::uint8_t header[54] = {'B', 'M'};
    Put32(header + 2, 54 + dataBytes);
    Put32(header + 10, 54);
    Put32(header + 14, 40);
    Put32(header + 18, std::uint32_t(width));
    Put32(header + 22, std::uint32_t(height));
    header[26] = 1;
    header[28] = 24;
    Put32(header + 34, dataBytes);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, file);
    std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
    std::vector<std::uint8_t> stored(rowBytes);
    std::uint32_t noise = 12345;
    // The rows are stored bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        // The noise starts from the JPEG's seed but is used from the bottom row up, so the grain
        // at a given pixel differs between the two formats while grid and curves agree.
        ChartRow(width, height, y, rgb, noise);
        for (int x = 0; x < width; ++x) {
            stored[std::size_t(3 * x)] = rgb[std::size_t(3 * x + 2)];
            stored[std::size_t(3 * x + 1)] = rgb[std::size_t(3 * x + 1)];
            stored[std::size_t(3 * x + 2)] = rgb[std::size_t(3 * x)];
        }
        std::fwrite(stored.data(), 1, stored.size(), file);
    }
    std::fclose(file);
}

// Two columns of justified-looking text lines on a page of the writer's units (1/600 inch).
void DrawPaperText(QPainter& painter, const QRectF& area) {
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    const QString words = QStringLiteral(
        "The measured displacement follows the model closely up to the yield point, where the "
        "curves part; the residuals stay within the scatter of the repeated runs.");
    const double column = (area.width() - 200) / 2;
    for (int side = 0; side < 2; ++side) {
        for (double y = area.top(); y < area.bottom(); y += 140) {
            painter.drawText(QRectF(area.left() + side * (column + 200), y, column, 130),
                             Qt::AlignLeft | Qt::TextSingleLine, words);
        }
    }
}

void DrawPaperFigure(QPainter& painter, const QRectF& frame) {
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    painter.setPen(QPen(QColor(200, 200, 200), 2));
    for (int i = 1; i < 10; ++i) {
        const double x = frame.left() + frame.width() * i / 10;
        const double y = frame.top() + frame.height() * i / 10;
        painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    }
    painter.setPen(QPen(Qt::black, 5));
    painter.drawRect(frame);
    for (int i = 0; i <= 10; ++i) {
        const double x = frame.left() + frame.width() * i / 10;
        const double y = frame.bottom() - frame.height() * i / 10;
        painter.drawLine(QPointF(x, frame.bottom()), QPointF(x, frame.bottom() + 40));
        painter.drawLine(QPointF(frame.left() - 40, y), QPointF(frame.left(), y));
        painter.drawText(QPointF(x - 30, frame.bottom() + 130), QString::number(i * 10));
        painter.drawText(QPointF(frame.left() - 200, y + 30), QString::number(i * 5));
    }
    const QColor colours[] = {QColor(200, 30, 40), QColor(20, 90, 200), QColor(20, 150, 60),
                              QColor(120, 60, 160)};
    for (int c = 0; c < 4; ++c) {
        QPainterPath curve;
        for (int i = 0; i < 2000; ++i) {
            const double t = i / 1999.0;
            // The sine is scaled by 0.4 and the exponential never exceeds 1, so v stays between
            // 0.1 and 0.9 and the curve inside the frame.
            const double v = 0.5 + 0.4 * std::sin(6 * t + c) * std::exp(-t * c * 0.5);
            const QPointF at(frame.left() + frame.width() * t, frame.bottom() - frame.height() * v);
            if (i == 0) {
                curve.moveTo(at);
            } else {
                curve.lineTo(at);
            }
        }
        painter.setPen(QPen(colours[c], 6));
        painter.drawPath(curve);
        painter.setBrush(colours[c]);
        for (int i = 0; i < 2000; i += 100) {
            // pointAtPercent takes a fraction of the path's length, so the 20 markers are spaced
            // along the curve and not evenly in t.
            const QPointF at = curve.pointAtPercent(i / 1999.0);
            painter.drawEllipse(at, 18, 18);
        }
        // Without this reset the next curve's drawPath would be filled with this curve's colour.
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(frame.right() - 900, frame.top() + 100 + c * 90),
                         QPointF(frame.right() - 700, frame.top() + 100 + c * 90));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(frame.right() - 660, frame.top() + 130 + c * 90),
                         QStringLiteral("Minta %1").arg(c + 1));
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    painter.drawText(QPointF(frame.left(), frame.bottom() + 300),
                     QStringLiteral("Figure 3. Displacement of the four samples against load."));
}

// The resolution is set before the page size is read, since width() and height() depend on it. The
// painter is declared after the writer, so it is destroyed first and finishes the document while
// the writer still exists.
void WritePaperPdf(const std::string& path, int pages) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const QRectF page(0, 0, writer.width(), writer.height());
    for (int p = 1; p <= pages; ++p) {
        // The writer begins with a page of its own, so a new one is asked for only from the second
        // on.
        if (p > 1) {
            writer.newPage();
        }
        if (p < pages) {
            DrawPaperText(painter, page.adjusted(600, 600, -600, -600));
        } else {
            DrawPaperText(painter, QRectF(600, 600, page.width() - 1200, 1600));
            DrawPaperFigure(painter, QRectF(1200, 2600, page.width() - 2000, 3400));
            DrawPaperText(painter, QRectF(600, 7000, page.width() - 1200, page.height() - 7600));
        }
    }
}

// Files written here are removed at the program's end.
void Remember(const std::string& path) {
    // Calling Written() here constructs the list before the handler is registered. Exit work runs
    // in reverse order, so RemoveWritten still finds the list alive; callers build their path from
    // Folder() first, which protects the folder's name in the same way.
    if (Written().empty()) {
        std::atexit(RemoveWritten);
    }
    Written().push_back(path);
}

} // namespace

std::string ChartFile(ChartFormat format, int width, int height) {
    static std::map<std::tuple<ChartFormat, int, int>, std::string> files;
    const auto key = std::make_tuple(format, width, height);
    if (const auto found = files.find(key); found != files.end()) {
        return found->second;
    }
    // Indexed by the enum's value, so the order must match ChartFormat. A colour chart of 6000 x
    // 4000 becomes chart-colour-6000x4000.jpg.
    const char* kinds[] = {"colour", "grey", "bmp24"};
    const std::string path = Folder() + "/chart-" + kinds[int(format)] + "-" +
                             std::to_string(width) + "x" + std::to_string(height) +
                             (format == ChartFormat::Bmp24 ? ".bmp" : ".jpg");
    // Recorded before writing, so that a file left half written by an exit, such as libjpeg's
    // standard error handler makes, is removed too.
    Remember(path);
    if (format == ChartFormat::Bmp24) {
        WriteBmp(path, width, height);
    } else {
        WriteJpeg(path, width, height, format == ChartFormat::GreyJpeg);
    }
    files[key] = path;
    return path;
}

namespace {

// Writes by the string's size, so zero bytes within the data are kept.
std::string WrittenFile(const std::string& name, const std::string& bytes) {
    const std::string file = Folder() + "/" + name;
    Remember(file);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return file;
}

} // namespace

std::string ScanBombFile() {
    static const std::string path =
        WrittenFile("scan-bomb-16384x16384.jpg", ScanBombJpeg(16384, 16384, 10));
    return path;
}

std::string DeepPngFile() {
    static const std::string path = [] {
        PngKind kind;
        // Four samples of two bytes make 8 bytes a pixel, and 2^28 pixels make 2^31 bytes once
        // decoded.
        kind.colourType = 6;
        kind.depth = 16;
        kind.width = 16384;
        kind.height = 16384;
        kind.flat = true;
        return WrittenFile("deep-16384x16384.png", PngFile(kind));
    }();
    return path;
}

std::string HollowJpegFile() {
    static const std::string path = [] {
        const std::string file = WrittenFile("hollow-4GiB.jpg", "\xFF\xD8");
        // Growing the file with truncate leaves a hole that reads as zeros. The cast comes before
        // the shift because 4 << 30 does not fit an int. On failure the message is printed and the
        // path still returned, with the file at two bytes.
        if (truncate(file.c_str(), off_t(4) << 30) != 0) {
            std::perror("truncate");
        }
        return file;
    }();
    return path;
}

std::string PaperPdfFile(int pages) {
    static std::map<int, std::string> files;
    if (const auto found = files.find(pages); found != files.end()) {
        return found->second;
    }
    const std::string path = Folder() + "/paper-" + std::to_string(pages) + ".pdf";
    Remember(path);
    WritePaperPdf(path, pages);
    files[pages] = path;
    return path;
}

// Nothing is cached here: each call draws again, and a repeated name replaces the earlier file.
QString PlottedChartFile(const std::string& name, int width, int height,
                         const std::function<void(QPainter&)>& data) {
    QImage chart(width, height, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setPen(QColor(190, 190, 190));
    for (int i = 100; i < width; i += 100) {
        painter.drawLine(i, 0, i, height - 1);
    }
    for (int i = 100; i < height; i += 100) {
        painter.drawLine(0, i, width - 1, i);
    }
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(40, height - 40, width - 1, height - 40);
    painter.drawLine(40, 0, 40, height - 40);
    painter.setRenderHint(QPainter::Antialiasing);
    // The callback draws last, over grid and axes, and starts with the axes' black 2-pixel pen
    // unless it sets its own.
    data(painter);
    painter.end();
    const std::string path = Folder() + "/" + name;
    Remember(path);
    chart.save(QString::fromStdString(path), "JPEG", 90);
    return QString::fromStdString(path);
}
