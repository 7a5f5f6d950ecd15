#pragma once
// Turns a stream of printed text into whole log lines.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace tkv::ui {

/// Buffers text until a line feed, drops trailing white space and blank lines,
/// and passes each finished line with `prefix` to `sink`. Lines written by one
/// thread stay whole and in order; a mutex keeps two writers from mixing.
class GuiLogWriter {
  public:
    using Sink = std::function<void(const std::string& line)>;
    explicit GuiLogWriter(Sink sink, std::string prefix = "")
        : sink_(std::move(sink)), prefix_(std::move(prefix)) {}

    void write(std::string_view text);
    /// Passes a non-blank rest (trimmed) on; a blank rest stays for the next line.
    void flush();

  private:
    Sink sink_;
    std::string prefix_;
    std::string buffer_;
    std::mutex mutex_;
};

}  // namespace tkv::ui
