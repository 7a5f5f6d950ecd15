#pragma once
// The engine's check points: a cancel found set raises ArchiveCancelled with the
// archive folder once it exists; pauses are cut into steps of at most 100 ms.
#include <chrono>
#include <string>

#include "support/base/cancel.hpp"

namespace tkv::capture {

class CancelCheck {
  public:
    explicit CancelCheck(const CancelEvent* event) : event_(event) {}

    /// The folder that a later ArchiveCancelled carries.
    void set_session_dir(std::string dir) { session_dir_ = std::move(dir); }
    const std::string& session_dir() const { return session_dir_; }

    /// Throws app::ArchiveCancelled when the event is set.
    void raise_if_cancelled() const;
    /// Sleeps for `duration`, waking within 100 ms of a cancel to raise it.
    void pause(std::chrono::milliseconds duration) const;

  private:
    const CancelEvent* event_;
    std::string session_dir_;
};

}  // namespace tkv::capture
