#include "ui/conversation_line.hpp"

#include <string>

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::ui {
namespace {

constexpr std::size_t kFolderNameLimit = 90;

std::string padded_index(long long index) {
    std::string digits = std::to_string(index < 0 ? -index : index);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return index < 0 ? "-" + digits : digits;
}

// Letters and numbers of every kind stay ("x²", "Ⅻ", "½"): what Unicode calls
// alphanumeric, which is the word class without its "_" (kept anyway).
bool safe_char(char32_t c) {
    if (text::is_word(c)) return true;
    return std::u32string_view(U"-.() []{}").find(c) != std::u32string_view::npos;
}

bool edge_char(char32_t c) {
    return c == U' ' || c == U'.' || c == U'_';
}

std::u32string strip_edges(std::u32string s, bool left) {
    while (!s.empty() && edge_char(s.back())) s.pop_back();
    std::size_t start = 0;
    while (left && start < s.size() && edge_char(s[start])) ++start;
    return s.substr(start);
}

}  // namespace

std::string format_conversation_line(const ConversationSummary& row) {
    const std::string date = !row.update_time_text.empty()   ? row.update_time_text
                             : !row.create_time_text.empty() ? row.create_time_text
                                                             : "unknown date";
    std::string title = row.title.empty() ? "Conversation " + std::to_string(row.index + 1) : row.title;
    title = text::trim(text::replace_all(title, "\n", " "));
    const std::string line = "#" + padded_index(row.index) + " | " + date + " | " +
                             std::to_string(row.message_count_visible) + " messages | " + title;
    return text::take(line, kConversationLineLimit);
}

long long conversation_index_from_line(std::string_view line) {
    const std::string text = text::trim(line);
    if (text.empty()) throw UserError("Select a conversation from the ChatGPT export ZIP first.");
    if (text.size() > 1 && text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
        std::size_t end = 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (const auto value = numbers::parse_int(text.substr(1, end - 1))) return *value;
    }
    if (const auto value = numbers::parse_int(text)) return *value;
    throw UserError("Select a valid conversation from the ChatGPT export ZIP list.");
}

std::string safe_output_name(std::string_view value, std::string_view fallback) {
    const std::u32string input = text::to_u32(text::trim(value));
    std::u32string cleaned;
    for (std::size_t i = 0; i < input.size();) {
        if (safe_char(input[i])) {
            cleaned.push_back(input[i++]);
            continue;
        }
        cleaned.push_back(U'_');
        while (i < input.size() && !safe_char(input[i])) ++i;
    }
    // Only the blank is white space that survives cleaning, so runs of blanks fold.
    std::u32string folded;
    for (const char32_t c : cleaned)
        if (!(c == U' ' && !folded.empty() && folded.back() == U' ')) folded.push_back(c);
    folded = strip_edges(folded, true);
    if (folded.size() > kFolderNameLimit) folded.resize(kFolderNameLimit);
    folded = strip_edges(folded, false);
    return folded.empty() ? std::string(fallback) : text::to_utf8(folded);
}

}  // namespace tkv::ui
