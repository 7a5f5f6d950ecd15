#pragma once
// The log is a sink handed down to whoever prints progress; there is no global logger.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tkv {

/// Receives whole lines without their line end. Copies share the same target.
/// Safe to call from any thread when the target is.
class Log {
  public:
    using Target = std::function<void(std::string_view line)>;
    Log() = default;  // discards everything
    explicit Log(Target target) : target_(std::move(target)) {}

    /// Writes `text`; a text with line breaks becomes several lines.
    void line(std::string_view text) const;
    void info(std::string_view text) const { line("[INFO] " + std::string(text)); }
    void warn(std::string_view text) const { line("[WARN] " + std::string(text)); }

    /// A sink that writes every line to standard error.
    static Log to_stderr();
    /// A sink that appends every line to `lines`, for tests.
    static Log to_vector(std::vector<std::string>& lines);

  private:
    Target target_;
};

/// Seven blanks: the indent of a detail line under a tagged log line.
inline constexpr std::string_view kLogDetailIndent = "       ";

}  // namespace tkv
