#include "platform/StartUpLoads.h"

#include <QImageReader>
#include <fontconfig/fontconfig.h>

BackgroundLoad::BackgroundLoad(const std::function<void()>& work) : worker_(work) {}

BackgroundLoad::~BackgroundLoad() {
    Wait();
}

void BackgroundLoad::Wait() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

namespace platform {

void ReadFontConfiguration() {
    FcInit();
}

void LoadImagePlugins() {
    // Asking for the formats loads every plug-in to learn what it reads.
    QImageReader::supportedImageFormats();
}

} // namespace platform
