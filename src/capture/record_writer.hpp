#pragma once
// The progress record is rewritten after every screen and every step, each time
// replaced in one durable step. Waiting for the disk each time held the capture up
// for longer than a screen's own page calls on a busy disk, so the newest version
// is written on a thread of its own while the capture moves on.
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tkv::capture {

/// Writes the newest text given for one file, replaced in one step
/// (write_file_atomic), on a worker thread. A version that a newer one overtakes
/// before its turn is never written: the file holds an earlier version or the
/// newest, never a part. Not thread-safe itself: one thread gives and flushes.
class RecordWriter {
  public:
    explicit RecordWriter(std::filesystem::path path);
    /// Writes what is still waiting, then stops; a failure then is dropped.
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// Hands over the newest text. Throws the FileError of an earlier version that
    /// could not be written (once); this one is then not taken.
    void write(std::string text);
    /// Waits until the newest text given is on disk. Throws as write does.
    void flush();
    /// Waits as flush does, but forgets a failure instead of throwing it: for a caller
    /// that writes the whole file itself next.
    void settle();

  private:
    void work();
    void raise_failure();

    const std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
};

}  // namespace tkv::capture
