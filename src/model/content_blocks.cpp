/*
 * Converts detected text blocks, their tallies and the record around them to JSON and back.
 * Writing is strict about form: the position decides which keys a block has and in what order, and
 * the status decides the same for the record. Reading is tolerant and does not throw on a
 * non-object but returns a default value. A record is read from the inside out, with its blocks
 * first, because their number can stand in for a missing count.
 */
#include "model/content_blocks.hpp"

namespace tkv {

// Ok leaves the switch and shares the final return with values outside the enum.
std::string_view to_text(CollectionStatus status) {
    switch (status) {
        case CollectionStatus::Warning:
            return "warning";
        case CollectionStatus::Error:
            return "error";
        case CollectionStatus::Ok:
            break;
    }
    return "ok";
}

std::optional<CollectionStatus> collection_status_from_text(std::string_view word) {
    if (word == "ok") return CollectionStatus::Ok;
    if (word == "warning") return CollectionStatus::Warning;
    if (word == "error") return CollectionStatus::Error;
    return std::nullopt;
}

Json to_json(const NamedCounts& counts) {
    Json object = Json::object();
    // Assignment by key means that a name occurring twice in the list keeps only its last count.
    for (const auto& [name, count] : counts) object[name] = count;
    return object;
}

NamedCounts named_counts_from_json(const Json& value) {
    NamedCounts counts;
    if (!value.is_object()) return counts;
    // The integer test also drops whole floats: {"a": 2, "b": 3.0} gives only a with 2.
    for (const auto& [name, count] : value.items())
        if (count.is_number_integer()) counts.emplace_back(name, count.get<long long>());
    return counts;
}

namespace {
Json optional_text(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}
Json optional_int(const std::optional<long long>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// A missing key, null and a wrong type all become an empty optional, while "" stays a present but
// empty text.
std::optional<std::string> read_optional_text(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<long long> read_optional_int(const Json& object, const char* key) {
    const auto found = object.find(key);
    // This test is wider than the one in named_counts_from_json: a float passes too, and json_int
    // turns it into a whole number.
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return json_int(object, key);
}
}  // namespace

Json to_json(const ContentBlock& block) {
    Json json = Json::object();
    json["block_type"] = block.block_type;
    json["role"] = optional_text(block.role);
    // The two forms place these keys differently: here message_id comes before turn_index, right
    // after role; without a position they follow full_text_truncated in reverse order. Writing
    // them once for both forms would break the key order of one.
    if (block.position) {
        json["message_id"] = optional_text(block.message_id);
        json["turn_index"] = optional_int(block.turn_index);
    }
    json["tag"] = block.tag;
    json["selector"] = block.selector;
    json["css_path"] = block.css_path;
    json["text_length"] = optional_int(block.text_length);
    json["text_preview"] = block.text_preview;
    json["full_text"] = block.full_text;
    json["full_text_truncated"] = block.full_text_truncated;
    if (block.position) {
        json["top"] = block.position->top;
        json["left"] = block.position->left;
        json["width"] = block.position->width;
        json["height"] = block.position->height;
    } else {
        json["turn_index"] = optional_int(block.turn_index);
        json["message_id"] = optional_text(block.message_id);
    }
    json["index"] = block.index;
    return json;
}

// formula_text has no key, so it is empty in a block read back, and such a block can differ from
// its source under operator==.
ContentBlock content_block_from_json(const Json& value) {
    ContentBlock block;
    if (!value.is_object()) return block;
    block.block_type = json_string(value, "block_type");
    block.role = read_optional_text(value, "role");
    block.message_id = read_optional_text(value, "message_id");
    block.turn_index = read_optional_int(value, "turn_index");
    block.tag = json_string(value, "tag");
    block.selector = json_string(value, "selector");
    block.css_path = json_string(value, "css_path");
    block.text_length = read_optional_int(value, "text_length");
    block.text_preview = json_string(value, "text_preview");
    block.full_text = json_string(value, "full_text");
    block.full_text_truncated = json_bool(value, "full_text_truncated");
    // The writer emits the four position keys together, so the presence of `top` is enough to tell
    // the two forms apart.
    if (value.contains("top")) {
        block.position = BlockPosition{json_int(value, "top"), json_int(value, "left"),
                                       json_int(value, "width"), json_int(value, "height")};
    }
    block.index = json_int(value, "index");
    return block;
}

Json to_json(const ContentBlocksRecord& record) {
    Json json = Json::object();
    json["status"] = to_text(record.status);
    // The reader does not repeat this branch: it asks for every key whatever the status, and those
    // left out here end as defaults.
    if (record.status != CollectionStatus::Ok) {
        json["reason"] = record.reason;
    } else {
        json["title"] = record.title;
        json["url"] = record.url;
    }
    json["block_count"] = record.block_count;
    if (record.status == CollectionStatus::Ok) {
        json["by_type"] = to_json(record.by_type);
        json["by_role"] = to_json(record.by_role);
    }
    json["blocks"] = Json::array();
    for (const auto& block : record.blocks) json["blocks"].push_back(to_json(block));
    return json;
}

ContentBlocksRecord content_blocks_record_from_json(const Json& value) {
    ContentBlocksRecord record;
    if (!value.is_object()) return record;
    // A missing or unknown status word reads as Ok, so only "warning" and "error" mark a failed
    // collection.
    record.status = collection_status_from_text(json_string(value, "status")).value_or(CollectionStatus::Ok);
    record.reason = json_string(value, "reason");
    record.title = json_string(value, "title");
    record.url = json_string(value, "url");
    // An entry that is not an object still adds a default block, so the list keeps the length of
    // the array.
    if (const auto found = value.find("blocks"); found != value.end() && found->is_array())
        for (const auto& block : *found) record.blocks.push_back(content_block_from_json(block));
    // This must follow the loop over the blocks: a record with 3 blocks and no block_count gets 3.
    // A stored count wins even when it differs from the list's length.
    record.block_count = json_int(value, "block_count", static_cast<long long>(record.blocks.size()));
    // The empty object serves only for a missing key; a stored null or array is passed on, and
    // named_counts_from_json makes an empty list of it.
    record.by_type = named_counts_from_json(value.value("by_type", Json::object()));
    record.by_role = named_counts_from_json(value.value("by_role", Json::object()));
    return record;
}

}  // namespace tkv
