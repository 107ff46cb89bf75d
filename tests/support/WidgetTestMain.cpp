#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Tests drive real widgets. Without a display they run on Qt's offscreen platform; CTest's test
// discovery starts the binary without the test environment, so the fallback lives here.
int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
