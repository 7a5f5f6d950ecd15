/*
 * Writes a conversation as one list line and reads the index back from the chosen line. Both sides
 * rely on the leading "#" and digits; as the index stands first, cutting a long line's end leaves
 * it readable.
 */
#include "ui/conversation_line.hpp"

#include <string>

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::ui {
namespace {

// Pads to at least three digits, with the sign outside: 7 gives "007", 1234 stays as it is, -7
// gives "-007".
std::string padded_index(long long index) {
    std::string digits = std::to_string(index < 0 ? -index : index);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return index < 0 ? "-" + digits : digits;
}

}  // namespace

std::string format_conversation_line(const ConversationSummary& row) {
    const std::string date = !row.update_time_text.empty()   ? row.update_time_text
                             : !row.create_time_text.empty() ? row.create_time_text
                                                             : "unknown date";
    std::string title = row.title.empty() ? "Conversation " + std::to_string(row.index + 1) : row.title;
    // Line feeds turn into blanks before the trim, so those at either end of the title vanish.
    title = text::trim(text::replace_all(title, "\n", " "));
    const std::string line = "#" + padded_index(row.index) + " | " + date + " | " +
                             std::to_string(row.message_count_visible) + " messages | " + title;
    return text::take(line, kConversationLineLimit);
}

long long conversation_index_from_line(std::string_view line) {
    const std::string text = text::trim(line);
    if (text.empty()) throw UserError("Select a conversation from the ChatGPT export ZIP first.");
    // For "#042 | ..." the scan stops at end = 4 and hands "042" to parse_int. Digits it refuses
    // fall through to the whole-text attempt and then to the error.
    if (text.size() > 1 && text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
        std::size_t end = 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (const auto value = numbers::parse_int(text.substr(1, end - 1))) return *value;
    }
    if (const auto value = numbers::parse_int(text)) return *value;
    throw UserError("Select a valid conversation from the ChatGPT export ZIP list.");
}

}  // namespace tkv::ui
