#include <QImage>
#include <gtest/gtest.h>

namespace {

// The logo is compiled into the app library's resources; a program linking the library must find
// it.
TEST(AppResources, LogoIsLinkedIn) {
    const QImage logo(":/logo.png");
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(126, 34));
    EXPECT_EQ(logo.format(), QImage::Format_Indexed8);
    EXPECT_LE(logo.colorCount(), 256);
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::white));
}

} // namespace
