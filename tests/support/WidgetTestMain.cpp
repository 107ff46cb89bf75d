#include "support/ModalAnswer.h"
#include "support/Offscreen.h"
#include "support/PrivateSettings.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A queued answer whose modal never opened fails the test that queued it, and goes with it.
class EveryAnswerUsed : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ExpectEveryAnswerUsed(); }
};

} // namespace

int main(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const PrivateSettings settings;
    WatchModals([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    // Appended last, so told of a test's end before the printer reports its result.
    ::testing::UnitTest::GetInstance()->listeners().Append(new EveryAnswerUsed);
    return RUN_ALL_TESTS();
}
