/*
 * Gathers written text into whole lines and hands each to the sink with the prefix. After "a\nb"
 * the sink has "a", and "b" waits for its line feed or for flush.
 */
#include "ui/log_writer.hpp"

#include "support/base/text.hpp"

namespace tkv::ui {

void GuiLogWriter::write(std::string_view text) {
    if (text.empty()) return;
    std::lock_guard lock(mutex_);
    buffer_.append(text);
    for (auto end = buffer_.find('\n'); end != std::string::npos; end = buffer_.find('\n')) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        // Blank lines are dropped; the sink runs under the lock.
        if (!line.empty()) sink_(prefix_ + line);
    }
}

void GuiLogWriter::flush() {
    std::lock_guard lock(mutex_);
    const std::string rest = text::trim(buffer_);
    if (rest.empty()) return;
    buffer_.clear();
    sink_(prefix_ + rest);
}

}  // namespace tkv::ui
