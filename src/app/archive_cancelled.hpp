#pragma once
// The cancel exception that a run raises at its check points.
#include <stdexcept>
#include <string>
#include <utility>

namespace tkv::app {

/// A cancelled run. `session_dir` is the archive folder that survives the cancel,
/// empty when none exists yet. Its text is the message, shown unchanged.
class ArchiveCancelled : public std::runtime_error {
  public:
    explicit ArchiveCancelled(const std::string& message = "Archive cancelled by user.",
                              std::string session_dir = {})
        : std::runtime_error(message), session_dir_(std::move(session_dir)) {}

    const std::string& session_dir() const { return session_dir_; }

  private:
    std::string session_dir_;
};

}  // namespace tkv::app
