#pragma once
// The log is a sink handed down to whoever prints progress; there is no global logger.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tkv {

class WaitNotice;  // wait_notice.hpp

/// Receives whole lines without their line end. Copies share the same target.
/// Safe to call from any thread when the target is.
class Log {
  public:
    using Target = std::function<void(std::string_view line)>;
    Log() = default;  // discards everything
    explicit Log(Target target);

    /// Writes `text`; a text with line breaks becomes several lines.
    void line(std::string_view text) const;
    void info(std::string_view text) const { line("[INFO] " + std::string(text)); }
    void warn(std::string_view text) const { line("[WARN] " + std::string(text)); }

    /// A sink that writes every line to standard error.
    static Log to_stderr();
    /// A sink that appends every line to `lines`, for tests.
    static Log to_vector(std::vector<std::string>& lines);

    /// How long since any copy of this log last wrote a line (since it was made, when
    /// none has); zero for a log that discards everything.
    std::chrono::milliseconds quiet_for() const;

  private:
    friend class WaitNotice;
    // What the copies of one log share: when a line was last written, and the waits
    // that speak up when it stays silent (wait_notice.hpp), newest last.
    struct Shared {
        std::atomic<std::int64_t> last_line_ns{0};
        std::mutex waits_mutex;
        std::vector<const WaitNotice*> waits;
    };

    Target target_;
    std::shared_ptr<Shared> shared_;
};

/// Seven blanks: the indent of a detail line under a tagged log line.
inline constexpr std::string_view kLogDetailIndent = "       ";

}  // namespace tkv
