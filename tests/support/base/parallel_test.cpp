/*
 * Checks that work spread over threads comes back in input order with its failure passed to the
 * caller, and that a waiting thread is woken by an event set on another.
 */
#include "support/base/parallel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/base/cancel.hpp"

namespace tkv {
namespace {

TEST(ParallelMap, KeepsInputOrderAndRethrowsTheFirstFailure) {
    std::vector<int> items(100);
    for (int i = 0; i < 100; ++i) items[static_cast<std::size_t>(i)] = i;
    const auto squares = parallel_map(
        items, [](int v) { return v * v; }, 8);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(squares[static_cast<std::size_t>(i)], i * i);
    EXPECT_THROW(parallel_map(
                     items,
                     [](int v) -> int {
                         // Ten items fail (3, 13, up to 93), yet the caller gets one exception. It
                         // must be carried over, as one escaping a std::thread ends the program.
                         if (v % 10 == 3) throw std::runtime_error("x");
                         return v;
                     },
                     4),
                 std::runtime_error);
    EXPECT_TRUE(parallel_map(std::vector<int>{}, [](int v) { return v; }).empty());
}

TEST(CancelEvent, WakesAWaiterAtOnce) {
    CancelEvent event;
    const auto start = std::chrono::steady_clock::now();
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.set();
    });
    EXPECT_TRUE(event.wait_for(std::chrono::seconds(10)));
    setter.join();
    // Well below the 10 s wait, so a waiter that merely timed out fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    event.clear();
    EXPECT_FALSE(event.wait_for(std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace tkv
