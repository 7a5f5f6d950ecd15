#include "chatgpt/conversation_parser.hpp"

#include <set>

#include "chatgpt/asset_names.hpp"
#include "chatgpt/assets.hpp"
#include "chatgpt/branch.hpp"
#include "chatgpt/conversation_shape.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

std::optional<long long> pixel_size(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->get<long long>();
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
        const Json* author = object_member(message, "author", "the author of a message");
        // Only a missing role is "unknown"; one of blanks alone is trimmed to nothing
        // and labelled "Message" by the writers.
        const std::string role = author != nullptr ? text_member(*author, "role") : std::string();
        out.role = role.empty() ? "unknown" : text::trim(role);
        out.author_name = author != nullptr ? text::trim(text_member(*author, "name")) : std::string();
        const Json* time = member(message, "create_time");
        out.create_time = time != nullptr ? *time : Json(nullptr);
        const Json* content = object_member(message, "content", "the content of a message");
        const Json* parts =
            content != nullptr ? array_member(*content, "parts", "the parts of a message") : nullptr;
        if (parts != nullptr)
            for (const Json& part : *parts) add_part(out, part);
        const Json* metadata = object_member(message, "metadata", "the metadata of a message");
        const Json* attachments = metadata != nullptr
                                      ? array_member(*metadata, "attachments", "the attachments of a message")
                                      : nullptr;
        if (attachments != nullptr)
            for (const Json& attachment : *attachments)
                add_attachment(out, require_object(attachment, "an attachment of a message"));
        return out;
    }

  private:
    void add_part(ChatGPTMessage& out, const Json& part) {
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
            ChatGPTAsset placeholder;
            placeholder.display_name = request.asset_id.empty() ? "image" : request.display_name;
            placeholder.mime_type = request.mime_type;
            placeholder.width = request.width;
            placeholder.height = request.height;
            out.images.push_back(std::move(placeholder));
            return;
        }
        for (std::string& s : strings_from_part(part)) out.text_parts.push_back(std::move(s));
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
    std::set<std::string> shown_pictures_;  // asset ids of this message's stored image parts
};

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
    for (const std::string& id : canonical_node_ids(raw, mapping)) {
        const Json* node = mapping.find(id);
        if (node == nullptr) continue;
        const Json* message = node_message(*node);
        if (message == nullptr || !message_is_visible(*message, include_hidden)) continue;
        ChatGPTMessage parsed = parser.parse(*message);
        if (parsed.text_parts.empty() && parsed.images.empty() && parsed.attachments.empty()) continue;
        conv.messages.push_back(std::move(parsed));
    }
    return conv;
}

}  // namespace tkv::chatgpt
