#include "support/base/log.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "support/base/text.hpp"

namespace tkv {
namespace {
std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

Log::Log(Target target) : target_(std::move(target)), shared_(std::make_shared<Shared>()) {
    shared_->last_line_ns = now_ns();
}

std::chrono::milliseconds Log::quiet_for() const {
    if (!shared_) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(now_ns() - shared_->last_line_ns.load()));
}

void Log::line(std::string_view text) const {
    if (!target_) return;
    if (shared_) shared_->last_line_ns = now_ns();
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        target_(text);
        return;
    }
    for (const auto& piece : text::split_lines(text)) target_(piece);
}

Log Log::to_stderr() {
    return Log([](std::string_view line) {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    });
}

Log Log::to_vector(std::vector<std::string>& lines) {
    auto mutex = std::make_shared<std::mutex>();
    return Log([&lines, mutex](std::string_view line) {
        std::lock_guard lock(*mutex);
        lines.emplace_back(line);
    });
}

}  // namespace tkv
