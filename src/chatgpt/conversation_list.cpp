/*
 * Reduces each raw conversation to a row with its title, times and message counts. Both list
 * functions stream the conversations through a callback that appends the result of list_row, so
 * only the rows are kept here, not the conversations.
 */
#include "chatgpt/conversation_list.hpp"

#include "chatgpt/branch.hpp"
#include "chatgpt/conversation_shape.hpp"
#include "chatgpt/conversation_stream.hpp"
#include "chatgpt/text_rules.hpp"

namespace tkv::chatgpt {
namespace {

// Keeps the time as stored, whatever its type; a missing one becomes null, so the row and
// format_dt get a value either way.
Json stored_time(const Json& conversation, std::string_view key) {
    const Json* value = member(conversation, key);
    return value != nullptr ? *value : Json(nullptr);
}

}  // namespace

ConversationListRow list_row(const Json& conversation, std::size_t index) {
    require_object(conversation, "a conversation");
    ConversationListRow row;
    row.index = index;
    row.id = conversation_identifier(conversation);
    row.title = conversation_title(conversation, index);
    row.create_time = stored_time(conversation, "create_time");
    row.create_time_text = format_dt(row.create_time);
    row.update_time = stored_time(conversation, "update_time");
    row.update_time_text = format_dt(row.update_time);
    const Json* mapping = object_member(conversation, "mapping", "the mapping of a conversation");
    // A conversation without a mapping still gets its row, with the counts as they started.
    if (mapping == nullptr) return row;
    for (const Json& node : *mapping) {
        const Json* message = node_message(node);
        if (message == nullptr) continue;
        ++row.message_count_total;
        // Counts by the default rules, without hidden messages: three messages, one of them
        // hidden, give a total of 3 and 2 visible.
        if (message_is_visible(*message, false)) ++row.message_count_visible;
    }
    return row;
}

std::vector<ConversationListRow> list_conversations(const std::filesystem::path& zip_path) {
    std::vector<ConversationListRow> rows;
    for_each_conversation_in_zip(
        zip_path, [&](std::size_t index, const Json& conv) { rows.push_back(list_row(conv, index)); });
    return rows;
}

std::vector<ConversationListRow> list_conversations_in_text(std::string_view text) {
    std::vector<ConversationListRow> rows;
    for_each_conversation(
        text, [&](std::size_t index, const Json& conv) { rows.push_back(list_row(conv, index)); });
    return rows;
}

}  // namespace tkv::chatgpt
