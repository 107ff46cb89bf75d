// A long working session on a large picture, run by scripts/soak (not by CTest): pointer moves
// over the view, data clicks that fill the table, then an erase. The heap in use after the erase
// must be back near where it was before the session; run under LeakSanitizer, nothing may leak.
#include "platform/TPicture.h"
#include "support/ModalAnswer.h"
#include "support/ProcessStatus.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// The heap the program holds now, not counting what the allocator keeps for reuse.
long HeapInUseKiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

int Count(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    return text != nullptr ? std::atoi(text) : fallback;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class LongSessionTest : public WindowTest {
protected:
    // The kernel updates VmHWM lazily; samples of VmRSS along the way catch the peak as well.
    void SamplePeak() { peakKiB = std::max({peakKiB, StatusKiB("VmRSS"), StatusKiB("VmHWM")}); }

    // Data clicks over the calibrated part of the view; each fills the next row.
    void FillTable(int clicks) {
        for (int i = 0; i < clicks; ++i) {
            ClickView(100 + i % 800, 100 + (i / 800) % 400);
            if (i % 100 == 0) {
                QCoreApplication::processEvents();
                SamplePeak();
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(form().DataGrid->RowCount(), clicks + 1);
    }
    void Erase() {
        PressButtonOfNextModal(ExpectedModal::MessageBox("Bizosan töröljem"), "Igen");
        QTest::mouseClick(form().EraseButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(form().DataGrid->RowCount(), 2);
        malloc_trim(0);
    }

    long peakKiB = 0;
};

TEST_F(LongSessionTest, MovesClicksAndAnEraseLeaveTheHeapWhereItWas) {
    const int moves = Count("ZELMORA_SOAK_MOVES", 100000);
    const int clicks = Count("ZELMORA_SOAK_CLICKS", 30000);

    QImage chart(6000, 4000, QImage::Format_RGB888);
    chart.fill(Qt::white);
    {
        QPainter painter(&chart);
        painter.setPen(QPen(Qt::black, 3));
        for (int t = 0; t < 6000; t += 100) {
            painter.drawLine(t, 0, t, 3999);
        }
        for (int t = 0; t < 4000; t += 100) {
            painter.drawLine(0, t, 5999, t);
        }
    }
    const QString path = folder.filePath("large.bmp");
    ASSERT_TRUE(chart.save(path));
    chart = QImage();
    Load(path);
    ASSERT_EQ(window->Picture()->Width(), 6000);

    // Columns 100..900 are x 0..80, rows 500..100 are y 0..40.
    Calibrate({{100, 0}, {900, 0}, {0, 500}, {0, 100}, "0", "80", "0", "40"});
    form().DataSet->setChecked(true);
    const int width = form().PaintBox1->width();
    const int height = form().PaintBox1->height();

    // A short round first, so that caches that fill once (glyphs, the magnifier's buffers, the
    // grid's first rows) are counted in the starting figure.
    for (int i = 0; i < 200; ++i) {
        MoveOnView(i % width, i % height);
        QCoreApplication::processEvents();
    }
    FillTable(1);
    Erase();
    // The peak from here on is the session's (VmHWM starts again from the present size).
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = StatusKiB("VmRSS");
    const long heapBefore = HeapInUseKiB();
    peakKiB = rssBefore;

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < moves; ++i) {
        // A walk that sweeps the view back and forth in both directions.
        MoveOnView((i * 7) % width, (i * 3 + i / width) % height);
        QCoreApplication::processEvents();
        if (i % 1000 == 0) {
            SamplePeak();
        }
    }
    const double moveSeconds = SecondsSince(start);
    EXPECT_EQ(window->MouseX(), ((moves - 1) * 7) % width);

    start = std::chrono::steady_clock::now();
    FillTable(clicks);
    const double clickSeconds = SecondsSince(start);
    EXPECT_EQ(Cell(0, 1), "0");
    EXPECT_EQ(Cell(1, 1), "40");
    const long rssFull = StatusKiB("VmRSS");
    const long heapFull = HeapInUseKiB();
    SamplePeak();
    Erase();
    const long rssAfter = StatusKiB("VmRSS");
    const long heapAfter = HeapInUseKiB();
    SamplePeak();
    const long rssPeak = peakKiB;

    // A second table of the same size: memory that the first one left behind and that is not
    // reused now would be a leak.
    FillTable(clicks);
    Erase();
    const long heapAfterSecond = HeapInUseKiB();

    std::printf("%d pointer moves in %.1f s, %d data clicks in %.1f s\n", moves, moveSeconds,
                clicks, clickSeconds);
    std::printf("resident KiB: before %ld, with the full table %ld, session peak %ld, after the "
                "erase %ld\n",
                rssBefore, rssFull, rssPeak, rssAfter);
    std::printf(
        "heap in use KiB: before %ld, with the full table %ld, after the erase %ld, after a "
        "second table and erase %ld\n",
        heapBefore, heapFull, heapAfter, heapAfterSecond);
#ifndef __SANITIZE_ADDRESS__
    // The table's rows go with the erase. What stays is the capacity that the grid's model and
    // header keep in their arrays (a few bytes per row once held), and the second table reuses it.
    // (Under ASan freed memory waits in its quarantine; there LeakSanitizer does the checking.)
    EXPECT_LT(heapAfter - heapBefore, 2 * 1024);
    EXPECT_LT(heapAfterSecond - heapAfter, 256);
    EXPECT_LT(rssAfter - rssBefore, 8 * 1024);
#endif
}

} // namespace
