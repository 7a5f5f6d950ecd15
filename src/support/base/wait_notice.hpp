#pragma once
// A wait that speaks up: while the program waits for something that may take long
// (a server that never answers, a picture that Tesseract cannot read), the log
// says what it waits for instead of falling silent, so that a reader can tell a
// long wait from a hang.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "support/base/log.hpp"

namespace tkv {

/// The longest silence of a log while a wait notice lives: under the ten seconds
/// after which a reader takes a program for hung, with room for the steps between
/// two waits.
inline constexpr std::chrono::milliseconds kQuietLogLimit{8000};

/// While it lives, whenever `log` has written no line for `quiet`, a thread of its
/// own writes "[INFO] Still waiting for <what> (<seconds> s)." (the seconds since the
/// notice began). Of the notices living on one log, only the newest speaks. The
/// log's target must take lines from any thread. Ends its thread when it goes.
class WaitNotice {
  public:
    WaitNotice(const Log& log, std::string what, std::chrono::milliseconds quiet = kQuietLogLimit);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

    /// Names what is waited for from now on.
    void rename(std::string what);

  private:
    void watch();
    bool newest() const;

    Log log_;
    std::chrono::milliseconds quiet_;
    std::chrono::steady_clock::time_point started_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string what_;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace tkv
