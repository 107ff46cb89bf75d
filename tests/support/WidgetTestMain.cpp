/*
 * Chooses the platform, then runs the tests with a QApplication alive.
 */
#include "support/Offscreen.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
