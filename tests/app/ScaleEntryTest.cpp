/*
 * Clicks on the picture view open the TAxleForm dialog, and its answer decides which marker of the
 * window's calibration record takes the click's x or y. Because the dialog is modal, the tests
 * prepare its answer first and click afterwards. They then read the record back or grab the rulers
 * as images. A marker that has not been set holds -1.
 */
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include <QRadioButton>
#include <QTest>

namespace {

using ScaleEntryTest = WindowTest;

TEST_F(ScaleEntryTest, OkStoresTheChosenMarkerFromTheRightCoordinate) {
    struct Row {
        const char* choice;
        int xMin, xMax, yMin, yMax;
    };
    // The rows build up: each repeats what the earlier ones stored, so a choice that overwrote
    // another marker would show.
    const Row rows[] = {
        {"xMin", 120, -1, -1, -1},
        {"xMax", 120, 130, -1, -1},
        {"yMin", 120, 130, 45, -1},
        {"yMax", 120, 130, 45, 55},
    };
    int step = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice);
        // Every click opens the dialog with "x Minimum" selected, whatever the last one chose.
        QString firstChecked;
        const QString choice = QString::fromLatin1(row.choice);
        AnswerNextModal(ExpectedModal::Dialog("TAxleForm"),
                        [&firstChecked, choice](QWidget* dialog) {
                            // All four buttons are read before one is checked below; read
                            // afterwards, they would show this row's choice and not the dialog's
                            // own selection.
                            for (const char* name : {"xMin", "xMax", "yMin", "yMax"}) {
                                if (dialog->findChild<QRadioButton*>(name)->isChecked()) {
                                    firstChecked = QString::fromLatin1(name);
                                }
                            }
                            dialog->findChild<QRadioButton*>(choice)->setChecked(true);
                            QTest::keyClick(dialog, Qt::Key_Return);
                        });
        // The clicks go to (120, 25), (130, 35), (140, 45) and (150, 55). As x and y differ,
        // taking the wrong coordinate for yMin would store 140 instead of 45.
        ClickView(120 + 10 * step, 45 + 10 * (step - 2));
        ++step;
        EXPECT_EQ(firstChecked, "xMin");
        const zelmora::Calibration& c = window->CalibrationRecord();
        EXPECT_EQ(c.xMinPixel, row.xMin);
        EXPECT_EQ(c.xMaxPixel, row.xMax);
        EXPECT_EQ(c.yMinPixel, row.yMin);
        EXPECT_EQ(c.yMaxPixel, row.yMax);
    }
}

TEST_F(ScaleEntryTest, ElvetEscapeAndTheCloseBoxStoreNothing) {
    PressButtonOfNextModal(ExpectedModal::Dialog("TAxleForm"), "Elvet");
    ClickView(10, 10);
    RejectNextModal(ExpectedModal::Dialog("TAxleForm"));
    ClickView(10, 10);
    AnswerNextModal(ExpectedModal::Dialog("TAxleForm"), [](QWidget* dialog) { dialog->close(); });
    ClickView(10, 10);
    // A dialog that stored its click would leave a 10 in one of these fields, so one look at the
    // end covers all three.
    const zelmora::Calibration& c = window->CalibrationRecord();
    EXPECT_EQ(c.xMinPixel, -1);
    EXPECT_EQ(c.xMaxPixel, -1);
    EXPECT_EQ(c.yMinPixel, -1);
    EXPECT_EQ(c.yMaxPixel, -1);
}

TEST_F(ScaleEntryTest, RightAndMiddleClicksOpenTheDialogToo) {
    AcceptNextModal(ExpectedModal::Dialog("TAxleForm"));
    ClickView(33, 44, Qt::RightButton);
    // The dialog opens with xMin selected, so accepting it untouched stores the click's x.
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, 33);
    AcceptNextModal(ExpectedModal::Dialog("TAxleForm"));
    ClickView(34, 44, Qt::MiddleButton);
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, 34);
}

TEST_F(ScaleEntryTest, RulersDrawTheMarkersNextToThePicture) {
    SetMarker("xMin", 100, 0);
    SetMarker("yMin", 0, 40);
    const QImage x = Grab(form().xAxis);
    const QImage y = Grab(form().yAxis);
    const QColor black(Qt::black);
    const QColor face = form().xAxis->Color();
    // The checks below tell outline from background by colour alone, so the two must differ.
    ASSERT_NE(face, black);
    // x minimum at picture column 100: tip at (116, 15), base from (113, 9) to (119, 9).
    EXPECT_EQ(x.pixelColor(116, 15), black);
    EXPECT_EQ(x.pixelColor(113, 9), black);
    EXPECT_EQ(x.pixelColor(119, 9), black);
    EXPECT_EQ(x.pixelColor(116, 9), black);
    // Background just outside both ends fixes the base at 7 pixels, columns 113 to 119.
    EXPECT_EQ(x.pixelColor(112, 9), face);
    EXPECT_EQ(x.pixelColor(120, 9), face);
    EXPECT_EQ(x.pixelColor(116, 8), face);
    EXPECT_EQ(x.pixelColor(116, 12), face); // inside the outline
    // y minimum at row 40: tip at (15, 40), base from (9, 37) to (9, 43).
    EXPECT_EQ(y.pixelColor(15, 40), black);
    EXPECT_EQ(y.pixelColor(9, 37), black);
    EXPECT_EQ(y.pixelColor(9, 43), black);
    EXPECT_EQ(y.pixelColor(9, 36), face);
    EXPECT_EQ(y.pixelColor(9, 44), face);
    EXPECT_EQ(y.pixelColor(8, 40), face);

    // Maximum markers are the larger triangles: x maximum at column 200 has its base at row 6.
    SetMarker("xMax", 200, 0);
    // A new grab is needed, as x was taken before this marker was set. Column 200 lands at 200 +
    // 16 = 216, and the base from 211 to 221 is 11 pixels wide against the minimum's 7.
    const QImage x2 = Grab(form().xAxis);
    EXPECT_EQ(x2.pixelColor(216, 15), black);
    EXPECT_EQ(x2.pixelColor(211, 6), black);
    EXPECT_EQ(x2.pixelColor(221, 6), black);
    EXPECT_EQ(x2.pixelColor(222, 6), face);
}

// 0 is a stored position, unlike the -1 of an unset marker, yet it leaves the rulers bare.
TEST_F(ScaleEntryTest, MarkersAtZeroAreStoredButNotDrawn) {
    SetMarker("xMin", 0, 0);
    SetMarker("yMax", 0, 0);
    EXPECT_EQ(window->CalibrationRecord().xMinPixel, 0);
    EXPECT_EQ(window->CalibrationRecord().yMaxPixel, 0);
    ExpectNoMarkerOnTheRulers();
}

} // namespace
