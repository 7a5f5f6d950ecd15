/*
 * Writes the page counts as a JSON record and reads them back. A collection that went wrong is cut
 * down to status and reason, so its zeros cannot be taken for measured counts. The reader does not
 * branch on the status: it asks for every key and lets the helpers fill in defaults, so both
 * shapes take one path. Role and host tallies go through the NamedCounts functions of the content
 * blocks.
 */
#include "model/content_inventory.hpp"

namespace tkv {

Json to_json(const ContentInventory& inventory) {
    Json json = Json::object();
    if (inventory.status != CollectionStatus::Ok) {
        json["status"] = to_text(inventory.status);
        json["reason"] = inventory.reason;
        return json;
    }
    json["title"] = inventory.title;
    json["url"] = inventory.url;
    json["body_text_length"] = inventory.body_text_length;
    json["line_count"] = inventory.line_count;
    json["heading_count"] = inventory.heading_count;
    json["paragraph_count"] = inventory.paragraph_count;
    json["article_count"] = inventory.article_count;
    json["markdown_block_count"] = inventory.markdown_block_count;
    json["chat_message_block_count"] = inventory.chat_message_block_count;
    json["chat_message_author_roles"] = to_json(inventory.chat_message_author_roles);
    json["link_count"] = inventory.link_count;
    json["unique_link_host_count"] = inventory.unique_link_host_count;
    json["unique_link_hosts"] = to_json(inventory.unique_link_hosts);
    json["image_count"] = inventory.image_count;
    json["loaded_image_count"] = inventory.loaded_image_count;
    json["table_count"] = inventory.table_count;
    json["code_block_count"] = inventory.code_block_count;
    json["collected_at_url"] = inventory.collected_at_url;
    json["collected_at_title"] = inventory.collected_at_title;
    // The early return above leaves only Ok here, so the literal matches to_text. Status comes
    // last in this form but first in the short one, so look it up by key, not by place.
    json["status"] = "ok";
    return json;
}

ContentInventory content_inventory_from_json(const Json& value) {
    ContentInventory inventory;
    // Null or another non-object gives the default inventory, with status Ok and counts of 0.
    if (!value.is_object()) return inventory;
    // An unknown word is treated like a missing one and becomes Ok.
    inventory.status =
        collection_status_from_text(json_string(value, "status")).value_or(CollectionStatus::Ok);
    inventory.reason = json_string(value, "reason");
    inventory.title = json_string(value, "title");
    inventory.url = json_string(value, "url");
    // Each figure is taken as stored, with no check against the others; loaded_image_count, for
    // example, is not compared with image_count.
    inventory.body_text_length = json_int(value, "body_text_length");
    inventory.line_count = json_int(value, "line_count");
    inventory.heading_count = json_int(value, "heading_count");
    inventory.paragraph_count = json_int(value, "paragraph_count");
    inventory.article_count = json_int(value, "article_count");
    inventory.markdown_block_count = json_int(value, "markdown_block_count");
    inventory.chat_message_block_count = json_int(value, "chat_message_block_count");
    // A missing key yields a null Json, which named_counts_from_json turns into an empty list.
    inventory.chat_message_author_roles =
        named_counts_from_json(value.value("chat_message_author_roles", Json()));
    inventory.link_count = json_int(value, "link_count");
    inventory.unique_link_host_count = json_int(value, "unique_link_host_count");
    inventory.unique_link_hosts = named_counts_from_json(value.value("unique_link_hosts", Json()));
    inventory.image_count = json_int(value, "image_count");
    inventory.loaded_image_count = json_int(value, "loaded_image_count");
    inventory.table_count = json_int(value, "table_count");
    inventory.code_block_count = json_int(value, "code_block_count");
    inventory.collected_at_url = json_string(value, "collected_at_url");
    inventory.collected_at_title = json_string(value, "collected_at_title");
    return inventory;
}

}  // namespace tkv
