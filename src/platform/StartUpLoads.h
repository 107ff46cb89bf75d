#pragma once

#include <functional>
#include <thread>

// Work that the way to the first frame needs, done on a thread of its own while the program goes
// on starting, and waited for by Wait() or when the object goes.
class BackgroundLoad {
public:
    explicit BackgroundLoad(const std::function<void()>& work);
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    void Wait();

private:
    std::thread worker_;
};

namespace platform {

// Reads the system's font configuration: some hundred kilobytes of XML and the font caches, which
// the first text laid out would otherwise read. Needs no application object; the first text must
// wait for it, since two first readings at once would each read everything.
void ReadFontConfiguration();

// Loads every image plug-in, which the first picture read by its contents (the style's own frame
// pictures, in the first paint) would otherwise load. Needs the application object, which gives
// the plug-ins' folders.
void LoadImagePlugins();

} // namespace platform
