/*
 * Turns code messages, canvas calls and program output into lists of Markdown texts.
 * `CodeContentReader::code` fences ordinary code and unpacks canvas calls, whose text is JSON. It
 * remembers the document kind from a create call, so a conversation's messages must reach the same
 * reader in order. Blank content gives an empty list.
 */
#include "chatgpt/message_content.hpp"

#include <algorithm>

#include "chatgpt/conversation_shape.hpp"
#include "chatgpt/inert_markdown.hpp"
#include "export/markdown_text.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

constexpr std::string_view kCanvasPrefix = "canmore.";
constexpr std::string_view kCodeKindPrefix = "code/";

bool has_visible_text(std::string_view s) {
    return !text::trim(s).empty();
}

// A canvas document's text: Markdown as it is, code fenced in its language.
std::string document_text(std::string_view body, std::string_view kind) {
    // A kind of "code/python" yields the language "python"; any other kind, such as the initial
    // "document", is taken as Markdown.
    if (kind.starts_with(kCodeKindPrefix)) return fenced_code(body, kind.substr(kCodeKindPrefix.size()));
    return std::string(body);
}

// Broken JSON and JSON that is no object end alike in an empty result, on which the caller shows
// the raw text.
std::optional<Json> call_arguments(std::string_view text) {
    try {
        Json parsed = parse_json(text);
        if (parsed.is_object()) return parsed;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

std::string fenced_code(std::string_view code, std::string_view language) {
    std::string lang = language_word(language);
    if (text::ascii_lower(lang) == "unknown") lang.clear();
    // One backtick more than the longest run inside, so no line of the code can close the block: a
    // run of 3 gives a fence of 4, code without backticks the minimum of 3.
    const std::string fence(std::max<std::size_t>(3, exporting::longest_backtick_run(code) + 1), '`');
    std::string body(code);
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    return fence + lang + "\n" + body + "\n" + fence;
}

bool is_canvas_call(std::string_view recipient) {
    return recipient.starts_with(kCanvasPrefix);
}

bool shows_code_for(std::string_view recipient) {
    return recipient.empty() || recipient == "all" || recipient == "python" || is_canvas_call(recipient);
}

std::vector<std::string> CodeContentReader::code(const Json& content, std::string_view recipient) {
    const std::string body = text_member(content, "text");
    if (!has_visible_text(body)) return {};
    if (!is_canvas_call(recipient)) return {fenced_code(body, text_member(content, "language"))};
    const std::optional<Json> call = call_arguments(body);
    if (!call) return {fenced_code(body, "json")};
    std::vector<std::string> out;
    const std::string name = text_member(*call, "name");
    if (recipient == "canmore.create_textdoc" && call->contains("content")) {
        const std::string kind = text_member(*call, "type");
        // A create call without a type keeps the kind of the document before it; the updates read
        // below rely on this value.
        if (!kind.empty()) canvas_kind_ = kind;
        if (has_visible_text(name)) out.push_back(name);
        const std::string document = text_member(*call, "content");
        if (has_visible_text(document)) out.push_back(document_text(document, canvas_kind_));
        return out;
    }
    // An update's replacements are the document's new text; a comment is shown as written.
    const Json* updates = member(*call, "updates");
    const Json* comments = member(*call, "comments");
    // `updates` wins when both are arrays; a member of another type counts as absent.
    const Json* list = updates != nullptr && updates->is_array()     ? updates
                       : comments != nullptr && comments->is_array() ? comments
                                                                     : nullptr;
    if (list == nullptr) return {fenced_code(body, "json")};
    for (const Json& entry : *list) {
        const std::string replacement = text_member(entry, "replacement");
        const std::string comment = text_member(entry, "comment");
        if (has_visible_text(replacement)) out.push_back(document_text(replacement, canvas_kind_));
        if (has_visible_text(comment)) out.push_back(comment);
    }
    // No entry had visible text, so the call itself is shown rather than nothing.
    if (out.empty()) return {fenced_code(body, "json")};
    return out;
}

std::vector<std::string> execution_output(const Json& content) {
    const std::string body = text_member(content, "text");
    if (!has_visible_text(body)) return {};
    return {fenced_code(body)};
}

}  // namespace tkv::chatgpt
