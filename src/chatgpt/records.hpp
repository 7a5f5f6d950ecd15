#pragma once
// The plain records one parsed conversation is made of, and one row of the
// conversation list. They carry data only; the parser fills them.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// One image or attached file of a message. `output_rel_path` is relative to the
/// conversation folder with forward slashes; both names are empty when the asset was not in the ZIP.
struct ChatGPTAsset {
    std::string source_name;
    std::string output_rel_path;
    std::string display_name;
    std::string mime_type;
    std::optional<long long> width;
    std::optional<long long> height;
};

/// A source that a message text names: bytes [begin, end) of the text are its
/// title, and `url` (an http or https address) is where it lies.
struct TextLink {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string url;
    bool operator==(const TextLink&) const = default;
};

/// One text of a message, as Markdown, with the sources placed in it.
struct MessageText {
    std::string text;
    std::vector<TextLink> links;  // in text order, not overlapping

    MessageText() = default;
    MessageText(std::string value) : text(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    MessageText(const char* value) : text(value) {}             // NOLINT(google-explicit-constructor)
    bool operator==(const MessageText&) const = default;
};

/// One exported message. `create_time` is the stored value as it was (null when absent).
struct ChatGPTMessage {
    std::string role;
    std::string author_name;
    Json create_time;
    std::vector<MessageText> text_parts;
    std::vector<ChatGPTAsset> images;
    std::vector<ChatGPTAsset> attachments;
};

/// One parsed conversation: the visible messages of its exported branch, in display order.
/// The two times are the stored values (null when absent).
struct ChatGPTConversation {
    std::size_t index = 0;
    std::string conversation_id;
    std::string title;
    Json create_time;
    Json update_time;
    std::vector<ChatGPTMessage> messages;
    /// Messages of the branch that were left out because their kind of content is not
    /// known: each content type once, with how many messages had it, in first-seen order.
    std::vector<std::pair<std::string, std::size_t>> unknown_kinds;
};

/// One line of the conversation list. Both counts cover every branch of the conversation.
struct ConversationListRow {
    std::size_t index = 0;
    std::string id;
    std::string title;
    Json create_time;  // null when absent
    std::string create_time_text;
    Json update_time;  // null when absent
    std::string update_time_text;
    std::size_t message_count_total = 0;
    std::size_t message_count_visible = 0;
};

/// The row as the JSON index stores it, keys in their fixed order.
Json row_to_json(const ConversationListRow& row);

}  // namespace tkv::chatgpt
