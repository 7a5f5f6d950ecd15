// A step that wraps the errors it catches must still let a cancel be a cancel.
#include <gtest/gtest.h>

#include <functional>

#include "app/archive_cancelled.hpp"
#include "capture/cancel_check.hpp"
#include "support/base/errors.hpp"
#include "support/browser/bridge_connection.hpp"

namespace tkv::capture {
namespace {

// Throws `inner` wrapped `depth` times in an EngineError, the way a collecting
// step reports what it caught.
template <class Inner>
void wrapped(const Inner& inner, int depth) {
    if (depth == 0) throw inner;
    try {
        wrapped(inner, depth - 1);
    } catch (const std::exception& error) {
        std::throw_with_nested(EngineError(std::string("Could not collect: ") + error.what()));
    }
}

// What rethrow_nested_interruption lets out for the wrapped error: its kind.
std::string outcome(const std::function<void()>& fail) {
    try {
        fail();
    } catch (const std::exception& error) {
        try {
            rethrow_nested_interruption(error);
            return "returned";
        } catch (const app::ArchiveCancelled&) {
            return "cancelled";
        } catch (const browser::BrowserClosed&) {
            return "closed";
        } catch (const browser::BrowserTimeout&) {
            return "timeout";
        }
    }
    return "nothing thrown";
}

TEST(RethrowNestedInterruption, UnwrapsCancelsAndBrowserFailuresOnly) {
    EXPECT_EQ(outcome([] { wrapped(app::ArchiveCancelled(), 1); }), "cancelled");
    EXPECT_EQ(outcome([] { wrapped(browser::BrowserClosed("gone"), 2); }), "closed");
    EXPECT_EQ(outcome([] { wrapped(browser::BrowserTimeout("slow"), 1); }), "timeout");
    EXPECT_EQ(outcome([] { wrapped(std::runtime_error("script failed"), 1); }), "returned");
    EXPECT_EQ(outcome([] { throw EngineError("plain"); }), "returned");
}

}  // namespace
}  // namespace tkv::capture
