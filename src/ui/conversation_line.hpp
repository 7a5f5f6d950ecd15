#pragma once
// The conversation list's lines, reading the chosen line back, and the folder
// name of an exported conversation.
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

/// A folder name from a title: unsafe runs become "_", at most 90 characters,
/// no blanks, dots or underscores at the ends; `fallback` when nothing is left.
std::string safe_output_name(std::string_view value, std::string_view fallback = "conversation");

}  // namespace tkv::ui
