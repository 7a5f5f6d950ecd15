#pragma once
// Making the capture's PNG screenshots small while the capture goes on. The browser's
// quick PNG encoding costs half the time of its default one and gives files about a
// third larger; archives are kept for years, so each accepted screenshot is encoded
// again on a worker thread into the smallest of our lossless encodings.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/base/log.hpp"

namespace tkv::capture {

/// Replaces the PNG file at `path` by the smallest lossless encoding of the same pixels
/// (image::encode_smallest_png), in one step, and only when that is smaller. Returns the bytes saved (0 when
/// the file was kept). Throws FileError when the file cannot be read as a picture or written back.
long long recompress_png_file(const std::filesystem::path& path);

/// True when the PNG file at `path` is deflated at the fastest level, as the browser's
/// quick encoding is and none of recompress_png_file's: a screenshot not yet encoded
/// again. Reads the chunk headers only; false for a file that is not such a PNG.
bool in_quick_encoding(const std::filesystem::path& path);

/// A queue of screenshots that worker threads recompress with recompress_png_file.
/// Every file stays a whole picture at every moment: a reader or a kill sees the old
/// encoding or the new one. Not thread-safe itself: one capture thread adds and finishes.
class ScreenshotRecompression {
  public:
    explicit ScreenshotRecompression(const Log& log, unsigned threads = default_threads());
    /// Drops what has not started and waits for the files in work (a cancel or a failure
    /// must not wait for a long queue; the files keep their quick encoding).
    ~ScreenshotRecompression();
    ScreenshotRecompression(const ScreenshotRecompression&) = delete;
    ScreenshotRecompression& operator=(const ScreenshotRecompression&) = delete;

    /// Queues a PNG screenshot; other formats are ignored.
    void add(const std::filesystem::path& path);
    /// Waits until every queued file is done, then logs the files that kept their bytes
    /// because they could not be recompressed. Call before the files are renamed or read
    /// into the PDF.
    void finish();

    static unsigned default_threads();

  private:
    void work();

    const Log& log_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::filesystem::path> queue_;
    std::vector<std::string> failures_;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace tkv::capture
