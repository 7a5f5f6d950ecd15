/*
 * Passes texts from the giving thread to a worker through a single slot. The giver fills or
 * overwrites the slot, and the worker empties it and writes the file with the mutex released, so a
 * slow disk does not hold up the giver. A failed write is kept under the same mutex until the next
 * write or flush rethrows it, or settle drops it.
 */
#include "capture/record_writer.hpp"

#include <utility>

#include "support/base/files.hpp"

namespace tkv::capture {

RecordWriter::RecordWriter(std::filesystem::path path) : path_(std::move(path)) {
    worker_ = std::thread([this] { work(); });
}

RecordWriter::~RecordWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void RecordWriter::write(std::string text) {
    {
        const std::lock_guard lock(mutex_);
        raise_failure();
        pending_ = std::move(text);
    }
    wake_.notify_one();
}

void RecordWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
    raise_failure();
}

void RecordWriter::settle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
    failure_ = nullptr;
}

void RecordWriter::raise_failure() {
    if (!failure_) return;
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    std::rethrow_exception(failure);
}

void RecordWriter::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // Stopping takes effect once the slot is empty, so a text still waiting when the
        // destructor runs is written first.
        if (!pending_) return;
        const std::string text = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            write_file_atomic(path_, text);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        if (failure) failure_ = failure;
        idle_.notify_all();
    }
}

}  // namespace tkv::capture
