#include "platform/StartUpLoads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The work runs beside the caller, and whoever goes on after Wait() or after the object has gone
// finds it done, however long it took.
TEST(BackgroundLoad, RunsBesideTheCallerAndIsDoneOnceWaitedFor) {
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    std::thread::id worker;
    const auto work = [&] {
        worker = std::this_thread::get_id();
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
        done = true;
    };
    {
        BackgroundLoad load(work);
        // The caller is not held up: the work waits for it.
        release = true;
        load.Wait();
        EXPECT_TRUE(done);
        EXPECT_NE(worker, std::this_thread::get_id());
        load.Wait(); // a second wait returns at once
    }
    release = false;
    done = false;
    {
        const BackgroundLoad load(work);
        release = true;
    }
    EXPECT_TRUE(done);
}

} // namespace
