#include "support/base/wait_notice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tkv {
namespace {
using std::chrono::milliseconds;

constexpr milliseconds kQuiet{300};

std::size_t count_of(const std::vector<std::string>& lines, std::mutex& mutex, const std::string& part) {
    std::lock_guard lock(mutex);
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

// A wait that outlasts the quiet is said, by the newest notice only, with what it
// waits for; a log that keeps writing hears nothing more, nor one whose wait is over.
TEST(WaitNotice, SpeaksWhenTheLogIsQuietNamingTheNewestWait) {
    std::vector<std::string> lines;
    std::mutex mutex;
    const Log log([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    {
        const WaitNotice outer(log, "the outer wait", kQuiet);
        {
            const WaitNotice inner(log, "the inner wait", kQuiet);
            std::this_thread::sleep_for(kQuiet * 4);
        }
        EXPECT_GE(count_of(lines, mutex, "[INFO] Still waiting for the inner wait ("), 2u);
        EXPECT_EQ(count_of(lines, mutex, "the outer wait"), 0u);
        std::this_thread::sleep_for(kQuiet * 2);
        EXPECT_GE(count_of(lines, mutex, "[INFO] Still waiting for the outer wait ("), 1u);

        // A log that keeps writing is not silent: the notice stays quiet.
        const std::size_t before = count_of(lines, mutex, "Still waiting");
        for (int i = 0; i < 40; ++i) {
            log.line("busy");
            std::this_thread::sleep_for(milliseconds(20));
        }
        EXPECT_EQ(count_of(lines, mutex, "Still waiting"), before);
    }
    const std::size_t after = count_of(lines, mutex, "Still waiting");
    std::this_thread::sleep_for(kQuiet * 2);
    EXPECT_EQ(count_of(lines, mutex, "Still waiting"), after);

    // The seconds count from the notice's start, and a log that discards lines has nobody to tell.
    log.line("start");
    {
        const WaitNotice long_wait(log, "the long wait", milliseconds(1200));
        std::this_thread::sleep_for(milliseconds(1500));
    }
    EXPECT_EQ(count_of(lines, mutex, "Still waiting for the long wait (1 s)."), 1u);
    const WaitNotice silent(Log(), "nothing", milliseconds(1));
}

}  // namespace
}  // namespace tkv
