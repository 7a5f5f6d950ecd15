/*
 * Picks the nodes of a conversation that form its thread, decides which messages are shown and
 * pulls the text out of message parts. The thread follows parent links back from the current node;
 * without a usable current node, the messages of the whole mapping are ordered by time instead.
 * Visibility depends on the hidden flag, content type, recipient and role. Messages and their
 * members are passed as pointers into the caller's JSON, null when absent, so that JSON must
 * outlive them.
 */
#include "chatgpt/branch.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "chatgpt/message_content.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// "execution_output" is hidden as a message of its own, yet is_shown_code_result still recognises
// it unless the message is flagged as hidden.
constexpr std::array<std::string_view, 6> kHiddenContentTypes = {
    "thoughts",     "reasoning_recap", "tether_browsing_display",
    "tether_quote", "system_error",    "execution_output"};

bool has_visible_char(const std::string& s) {
    // The text is decoded first so that a space outside ASCII is judged as one character, not as
    // separate bytes.
    for (char32_t c : text::to_u32(s))
        if (!text::is_space(c)) return true;
    return false;
}

bool is_image_part(const Json& part) {
    return part.is_object() && text_member(part, "content_type") == "image_asset_pointer";
}

double order_value(const Json& message) {
    const Json* time = member(message, "create_time");
    // A missing time counts as 0 and sorts before later, positive times. A present value that is
    // neither boolean nor number throws, which stops the ordering of the whole conversation.
    if (time == nullptr || !is_present(*time)) return 0;
    if (time->is_boolean()) return 1;
    if (!time->is_number())
        throw UserError("The conversation file has an unexpected shape: a message time is not a number.");
    return time->get<double>();
}

}  // namespace

const Json* node_message(const Json& node) {
    // The result is null for a node that carries no message, so callers must test it.
    require_object(node, "a node of the mapping");
    return object_member(node, "message", "the message of a node");
}

std::vector<std::string> canonical_node_ids(const Json& conversation, const MappingIndex& mapping) {
    const std::string current = text_member(conversation, "current_node");
    // Once this holds, the first pass of the loop adds the current node, so the returned branch
    // has at least one id.
    if (!current.empty() && mapping.find(current) != nullptr) {
        std::vector<std::string> branch;
        std::unordered_set<std::string> visited;
        std::string id = current;
        while (!id.empty()) {
            const Json* node = mapping.find(id);
            // The visited set ends a loop of parents: with A as current node, A pointing to B and
            // B back to A, the walk collects A and B and stops. A parent the mapping lacks also
            // ends the walk, and the ids found so far are kept.
            if (node == nullptr || visited.count(id) != 0) break;
            require_object(*node, "a node of the mapping");
            visited.insert(id);
            branch.push_back(id);
            id = text_member(*node, "parent");
        }
        // The walk runs from the newest node to the root, so reversing gives reading order. Nodes
        // without a message stay in this list, unlike in the fallback below.
        std::reverse(branch.begin(), branch.end());
        return branch;
    }
    std::vector<std::pair<double, std::string>> timed;
    const Json& nodes = mapping.mapping();
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        const Json* message = node_message(it.value());
        if (message == nullptr) continue;
        timed.emplace_back(order_value(*message), it.key());
    }
    // Only the times are compared, and stability keeps the mapping's order for equal ones. Nodes
    // a, b, c with times 5, none, 5 come out as b, a, c.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> ids;
    ids.reserve(timed.size());
    for (auto& entry : timed) ids.push_back(std::move(entry.second));
    return ids;
}

namespace {

bool visually_hidden(const Json& message) {
    const Json* metadata = object_member(message, "metadata", "the metadata of a message");
    if (metadata == nullptr) return false;
    const Json* hidden = member(*metadata, "is_visually_hidden_from_conversation");
    return hidden != nullptr && is_present(*hidden);
}

std::string content_type_of(const Json* content) {
    // Null content gives empty text, which equals none of the types compared here, so the callers
    // need no check of their own.
    return content != nullptr ? text_member(*content, "content_type") : std::string();
}

}  // namespace

bool is_shown_code_result(const Json& message) {
    const Json* content = object_member(message, "content", "the content of a message");
    return content_type_of(content) == "execution_output" && !visually_hidden(message);
}

bool message_is_visible(const Json& message, bool include_hidden) {
    // This comes before any field is read, so even a message flagged as hidden counts as visible.
    if (include_hidden) return true;
    const Json* author = object_member(message, "author", "the author of a message");
    const Json* content = object_member(message, "content", "the content of a message");
    const std::string role = author != nullptr ? text::trim(text_member(*author, "role")) : std::string();
    if (visually_hidden(message)) return false;
    const std::string content_type = content_type_of(content);
    if (content != nullptr && std::find(kHiddenContentTypes.begin(), kHiddenContentTypes.end(),
                                        content_type) != kHiddenContentTypes.end())
        return false;
    // A search, a picture prompt or a memory note is a call the conversation does not show.
    if (content_type == "code" && !shows_code_for(text_member(message, "recipient"))) return false;
    if (role == "system") return false;
    // A tool message is shown only for a picture among its parts. Text alone, an empty list or
    // missing parts keep it hidden.
    if (role == "tool") {
        const Json* parts = content != nullptr ? member(*content, "parts") : nullptr;
        if (parts == nullptr || !parts->is_array()) return false;
        return std::any_of(parts->begin(), parts->end(), is_image_part);
    }
    // A message with no author, or with a role not named above, gets here and is shown.
    return true;
}

std::vector<std::string> strings_from_part(const Json& part) {
    std::vector<std::string> out;
    if (part.is_string()) {
        const std::string& s = part.get_ref<const std::string&>();
        if (has_visible_char(s)) out.push_back(s);
        return out;
    }
    if (!part.is_object()) return out;
    // One part can give up to three strings, in this key order and not the JSON's: a caption "Map"
    // and a text "Hi" come out as "Hi", "Map". Blank values are skipped, and the others are kept
    // untrimmed.
    for (const char* key : {"text", "content", "caption"}) {
        const Json* value = member(part, key);
        if (value != nullptr && value->is_string() && has_visible_char(value->get_ref<const std::string&>()))
            out.push_back(value->get<std::string>());
    }
    return out;
}

}  // namespace tkv::chatgpt
