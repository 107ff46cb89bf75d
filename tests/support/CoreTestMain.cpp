#include <clocale>
#include <gtest/gtest.h>

// The core tests' main links no Qt: the binary itself shows that core needs none. It takes the
// user's locale as the program does at start (Qt sets it there), so a rule that leaned on the C
// library's locale would show in a Hungarian session.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
