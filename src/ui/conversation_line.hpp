#pragma once
// The conversation list's lines and reading the chosen line back.
#include <string>
#include <string_view>

namespace tkv::ui {

/// What a line shows of one conversation of an export ZIP.
struct ConversationSummary {
    long long index = 0;  // zero-based position in the export
    std::string title;
    std::string create_time_text;
    std::string update_time_text;
    long long message_count_visible = 0;
};

/// The most characters a line of the list holds.
inline constexpr std::size_t kConversationLineLimit = 260;

/// "#042 | <date> | <n> messages | <title>", cut to 260 characters; the date is the
/// update time, else the creation time, else "unknown date"; an empty title reads
/// "Conversation <index+1>"; line feeds become blanks.
std::string format_conversation_line(const ConversationSummary& row);

/// The index of a chosen line: the digits after a leading "#", else the whole
/// text as a number. Throws UserError with the sentence for the user.
long long conversation_index_from_line(std::string_view line);

}  // namespace tkv::ui
