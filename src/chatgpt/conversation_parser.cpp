#include "chatgpt/conversation_parser.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "chatgpt/asset_names.hpp"
#include "chatgpt/assets.hpp"
#include "chatgpt/branch.hpp"
#include "chatgpt/conversation_shape.hpp"
#include "chatgpt/message_content.hpp"
#include "chatgpt/message_text.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/checked_number.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// Far beyond any picture's side; a larger stored size is no size at all.
constexpr long long kMaxPixelSide = 1'000'000;

// A size that is not a whole number of pixels a picture can have is absent.
std::optional<long long> pixel_size(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) return std::nullopt;
    return numbers::json_whole(*value, 0, kMaxPixelSide);
}

// Content types whose messages the parser reads; a message of another type that
// gives no text is named in the log instead of vanishing.
bool known_content_type(std::string_view type) {
    return type.empty() || type == "text" || type == "multimodal_text" || type == "code" ||
           type == "execution_output";
}

struct Counters {
    long long image = 0;
    long long file = 0;
};

class MessageParser {
  public:
    MessageParser(const ExportZip& zip, const std::vector<std::string>& names,
                  const std::filesystem::path& dir)
        : zip_(zip), names_(names), dir_(dir) {}

    ChatGPTMessage parse(const Json& message) {
        ChatGPTMessage out;
        shown_pictures_.clear();
        missing_pictures_.clear();
        unknown_kind_.clear();
        last_was_code_ = false;
        const Json* author = object_member(message, "author", "the author of a message");
        // Only a missing role is "unknown"; one of blanks alone is trimmed to nothing
        // and labelled "Message" by the writers.
        const std::string role = author != nullptr ? text_member(*author, "role") : std::string();
        out.role = role.empty() ? "unknown" : text::trim(role);
        out.author_name = author != nullptr ? text::trim(text_member(*author, "name")) : std::string();
        const Json* time = member(message, "create_time");
        out.create_time = time != nullptr ? *time : Json(nullptr);
        const Json* content = object_member(message, "content", "the content of a message");
        const Json* metadata = object_member(message, "metadata", "the metadata of a message");
        if (content != nullptr) add_content(out, message, *content, metadata);
        const Json* attachments = metadata != nullptr
                                      ? array_member(*metadata, "attachments", "the attachments of a message")
                                      : nullptr;
        if (attachments != nullptr)
            for (const Json& attachment : *attachments)
                add_attachment(out, require_object(attachment, "an attachment of a message"));
        return out;
    }

    /// The content type of the last parsed message when it was not known and gave nothing.
    const std::string& unknown_kind() const { return unknown_kind_; }
    /// True when the last parsed message was code sent to the analysis tool.
    bool last_was_code() const { return last_was_code_; }

  private:
    void add_text(ChatGPTMessage& out, std::string_view text, const Json* metadata) {
        out.text_parts.push_back(resolve_citations(text, metadata));
    }

    void add_content(ChatGPTMessage& out, const Json& message, const Json& content, const Json* metadata) {
        const std::string type = text_member(content, "content_type");
        const std::string recipient = text_member(message, "recipient");
        if (type == "code") {
            for (const std::string& s : code_.code(content, recipient)) add_text(out, s, metadata);
            last_was_code_ = !is_canvas_call(recipient);
            return;
        }
        if (type == "execution_output") {
            for (const std::string& s : execution_output(content)) add_text(out, s, metadata);
            return;
        }
        const Json* parts = array_member(content, "parts", "the parts of a message");
        if (parts != nullptr)
            for (const Json& part : *parts) add_part(out, part, metadata);
        // Shapes without parts that carry their text under "text" (a canvas document,
        // shapes newer than this reader) still show it.
        if (parts == nullptr)
            for (const std::string& s : strings_from_part(content)) add_text(out, s, metadata);
        if (out.text_parts.empty() && out.images.empty() && !known_content_type(type)) unknown_kind_ = type;
    }

    void add_part(ChatGPTMessage& out, const Json& part, const Json* metadata) {
        if (part.is_object() && text_member(part, "content_type") == "image_asset_pointer") {
            AssetRequest request;
            request.asset_id = asset_id_from_pointer(text_member(part, "asset_pointer"));
            request.display_name = request.asset_id + ".png";
            request.subdir = "images";
            request.counter = ++counters_.image;
            request.mime_type = "image/png";
            request.width = pixel_size(part, "width");
            request.height = pixel_size(part, "height");
            if (auto asset = extract_asset(zip_, names_, dir_, request)) {
                shown_pictures_.insert(request.asset_id);
                out.images.push_back(std::move(*asset));
                return;
            }
            // A picture missing from the ZIP still shows as "not included" instead of vanishing.
            if (!request.asset_id.empty()) missing_pictures_.emplace(request.asset_id, out.images.size());
            ChatGPTAsset placeholder;
            placeholder.display_name = request.asset_id.empty() ? "image" : request.display_name;
            placeholder.mime_type = request.mime_type;
            placeholder.width = request.width;
            placeholder.height = request.height;
            out.images.push_back(std::move(placeholder));
            return;
        }
        for (const std::string& s : strings_from_part(part)) add_text(out, s, metadata);
    }

    void add_attachment(ChatGPTMessage& out, const Json& attachment) {
        AssetRequest request;
        request.asset_id = text_member(attachment, "id");
        std::string name = text_member(attachment, "name");
        if (name.empty()) name = request.asset_id;
        if (name.empty()) name = "attachment";
        request.display_name = name;
        request.mime_type = text_member(attachment, "mime_type");
        request.width = pixel_size(attachment, "width");
        request.height = pixel_size(attachment, "height");
        const bool image = request.mime_type.rfind("image/", 0) == 0 || is_image_extension(name_suffix(name));
        // An uploaded picture is listed both as a part and as an attachment of the same
        // message; once its part has been stored, the attachment would only show it twice.
        if (image && shown_pictures_.contains(request.asset_id)) return;
        // A missing picture is named once, by the upload's own name.
        if (const auto missing = missing_pictures_.find(request.asset_id);
            image && missing != missing_pictures_.end()) {
            out.images[missing->second].display_name = name;
            return;
        }
        request.subdir = image ? "images" : "files";
        request.counter = image ? ++counters_.image : ++counters_.file;
        if (auto asset = extract_asset(zip_, names_, dir_, request)) {
            (image ? out.images : out.attachments).push_back(std::move(*asset));
            return;
        }
        ChatGPTAsset placeholder;
        placeholder.display_name = name;
        placeholder.mime_type = request.mime_type;
        placeholder.width = request.width;
        placeholder.height = request.height;
        out.attachments.push_back(std::move(placeholder));
    }

    const ExportZip& zip_;
    const std::vector<std::string>& names_;
    const std::filesystem::path& dir_;
    Counters counters_;
    std::set<std::string> shown_pictures_;                 // asset ids of this message's stored image parts
    std::map<std::string, std::size_t> missing_pictures_;  // asset id -> its placeholder in `images`
    CodeContentReader code_;
    std::string unknown_kind_;
    bool last_was_code_ = false;
};

void count_unknown(ChatGPTConversation& conv, const std::string& kind) {
    auto it = std::find_if(conv.unknown_kinds.begin(), conv.unknown_kinds.end(),
                           [&](const auto& entry) { return entry.first == kind; });
    if (it == conv.unknown_kinds.end())
        conv.unknown_kinds.emplace_back(kind, 1);
    else
        ++it->second;
}

}  // namespace

ChatGPTConversation parse_conversation(const ExportZip& zip, const std::vector<std::string>& zip_names,
                                       const std::filesystem::path& output_dir, const Json& raw,
                                       std::size_t index, bool include_hidden) {
    require_object(raw, "a conversation");
    const MappingIndex mapping(raw);
    MessageParser parser(zip, zip_names, output_dir);
    ChatGPTConversation conv;
    conv.index = index;
    conv.conversation_id = conversation_identifier(raw);
    conv.title = conversation_title(raw, index);
    const Json* created = member(raw, "create_time");
    const Json* updated = member(raw, "update_time");
    conv.create_time = created != nullptr ? *created : Json(nullptr);
    conv.update_time = updated != nullptr ? *updated : Json(nullptr);
    bool after_code = false;
    for (const std::string& id : canonical_node_ids(raw, mapping)) {
        const Json* node = mapping.find(id);
        if (node == nullptr) continue;
        const Json* message = node_message(*node);
        if (message == nullptr) continue;
        // The result of code that was run is shown beneath that code, as in the conversation.
        const bool code_result = after_code && is_shown_code_result(*message);
        if (!code_result && !message_is_visible(*message, include_hidden)) continue;
        ChatGPTMessage parsed = parser.parse(*message);
        after_code = parser.last_was_code();
        if (code_result && !conv.messages.empty()) {
            // Under the code's own heading: the tool that ran it is not a speaker of its own.
            auto& texts = conv.messages.back().text_parts;
            texts.insert(texts.end(), parsed.text_parts.begin(), parsed.text_parts.end());
            continue;
        }
        if (parsed.text_parts.empty() && parsed.images.empty() && parsed.attachments.empty()) {
            if (!parser.unknown_kind().empty()) count_unknown(conv, parser.unknown_kind());
            continue;
        }
        conv.messages.push_back(std::move(parsed));
    }
    return conv;
}

}  // namespace tkv::chatgpt
