#include "support/ModalAnswer.h"
#include "support/Offscreen.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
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
    // The program's settings (the PDF resolution chosen last) go to a folder of this run's own,
    // never to the user's.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    WatchModals([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    // Appended last, so told of a test's end before the printer reports its result.
    ::testing::UnitTest::GetInstance()->listeners().Append(new EveryAnswerUsed);
    return RUN_ALL_TESTS();
}
