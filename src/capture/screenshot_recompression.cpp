/*
 * Encodes PNG screenshots again on worker threads while the capture goes on. Paths wait in a queue
 * that one mutex guards together with the busy count, the failures and the stop flag; a worker
 * takes a path under the lock and encodes it without. One condition wakes the workers, the other
 * tells finish that nothing is queued or in work.
 */
#include "capture/screenshot_recompression.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <fstream>

#include "support/base/files.hpp"
#include "support/base/parallel.hpp"
#include "support/image/decode.hpp"
#include "support/image/smallest_png.hpp"

namespace tkv::capture {
namespace fs = std::filesystem;

namespace {
// Recompression shares the machine with the browser, which encodes the next screens.
constexpr unsigned kMostThreads = 3;
}  // namespace

long long recompress_png_file(const fs::path& path) {
    image::OpenOptions open;
    // The pixels are kept as stored; turning them here would change the picture.
    open.apply_orientation = false;
    const image::Image pixels = image::open_image(path, open);
    const std::string best = image::encode_smallest_png(pixels);
    const auto before = static_cast<long long>(file_size_bytes(path));
    const auto after = static_cast<long long>(best.size());
    if (after >= before) return 0;
    write_file_atomic(path, best);
    return before - after;
}

bool in_quick_encoding(const fs::path& path) {
    // A zlib stream's second byte holds its level in its top two bits; 0 is the fastest.
    constexpr int kMostChunksBeforePixels = 64;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 8> signature{};
    if (!in.read(signature.data(), signature.size()) ||
        std::string_view(signature.data(), signature.size()) != "\x89PNG\r\n\x1a\n")
        return false;
    for (int chunk = 0; chunk < kMostChunksBeforePixels; ++chunk) {
        std::array<unsigned char, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
        // PNG lengths are big-endian: bytes 0, 0, 1, 2 give 258.
        const std::uint32_t length = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                                     (std::uint32_t{head[2]} << 8) | std::uint32_t{head[3]};
        if (std::string_view(reinterpret_cast<const char*>(head.data()) + 4, 4) == "IDAT") {
            std::array<unsigned char, 2> zlib{};
            // A second byte of 0x01 shifts to 0 and counts as quick; 0x9C shifts to 2 and does
            // not.
            return length >= 2 && in.read(reinterpret_cast<char*>(zlib.data()), zlib.size()) &&
                   (zlib[1] >> 6) == 0;
        }
        in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);  // the data and its check sum
    }
    return false;
}

unsigned ScreenshotRecompression::default_threads() {
    // A parallelism of 16 gives 8, cut to 3; 1 gives 0, raised to 1.
    return std::clamp(default_parallelism() / 2, 1u, kMostThreads);
}

ScreenshotRecompression::ScreenshotRecompression(const Log& log, unsigned threads) : log_(log) {
    // At least one worker is started, or finish would wait for ever on a queued file.
    for (unsigned i = 0; i < std::max(1u, threads); ++i) workers_.emplace_back([this] { work(); });
}

ScreenshotRecompression::~ScreenshotRecompression() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ScreenshotRecompression::add(const fs::path& path) {
    if (path.extension() != ".png") return;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(path);
    }
    wake_.notify_one();
}

void ScreenshotRecompression::finish() {
    std::vector<std::string> failures;
    {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: a worker may still be writing the last file.
        done_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
        failures.swap(failures_);
    }
    for (const std::string& failure : failures)
        log_.warn("A screenshot keeps its first encoding: " + failure);
}

void ScreenshotRecompression::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const fs::path path = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the removal, so finish cannot see an empty queue and no
        // busy worker while this file is in hand.
        busy_ += 1;
        lock.unlock();
        std::string failure;
        try {
            recompress_png_file(path);
        } catch (const std::exception& error) {
            // An exception leaving the thread would end the program, so its text is kept for
            // finish to log.
            failure = error.what();
        }
        lock.lock();
        busy_ -= 1;
        if (!failure.empty()) failures_.push_back(std::move(failure));
        if (queue_.empty() && busy_ == 0) done_.notify_all();
    }
}

}  // namespace tkv::capture
