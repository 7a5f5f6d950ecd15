// A job never outlives its runner: going away kills the job's child processes,
// refuses it new ones and waits for its thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "imageocr/window/job_runner.hpp"
#include "support/fixtures/processes.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"

namespace tkv::imageocr {
namespace {

using namespace std::chrono_literals;

TEST(JobRunnerGoingAway, KillsTheRunningChildStartsNoOtherAndWaitsForTheThread) {
    const tkv::testing::TempFolder folder("tkv-job-runner");
    // Names the shell in its command line, so the test can see it running.
    const std::string marker = (folder.path() / "job-child").string();
    std::atomic<bool> first_cancelled{false}, thread_ended{false};
    bool completed = false;
    auto jobs = std::make_unique<JobRunner>();
    ASSERT_TRUE(jobs->start<int>(
        [&] {
            struct Ended {
                std::atomic<bool>& flag;
                ~Ended() { flag = true; }
            } ended{thread_ended};
            platform::ProcessOptions options;
            options.timeout = 120s;
            // Three children of a minute each: only the first may ever start.
            for (int i = 0; i < 3; ++i) {
                const auto result = platform::run_process({"sh", "-c", "sleep 60; :", marker}, options);
                if (i == 0) first_cancelled = result.cancelled;
            }
            return 1;
        },
        [&](int) { completed = true; }));
    const auto started = std::chrono::steady_clock::now();
    while (tkv::testing::processes_mentioning(marker).empty()) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, 10s) << "the child did not start";
        std::this_thread::sleep_for(10ms);
    }
    const auto going = std::chrono::steady_clock::now();
    jobs.reset();
    const auto took = std::chrono::steady_clock::now() - going;
    EXPECT_TRUE(thread_ended);
    EXPECT_TRUE(first_cancelled);
    EXPECT_FALSE(completed);
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_TRUE(tkv::testing::processes_mentioning(marker).empty());
}

}  // namespace
}  // namespace tkv::imageocr
