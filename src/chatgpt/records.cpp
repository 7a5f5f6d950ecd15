/*
 * Builds the JSON object of one conversation list row, each field under its own name. Absent times
 * stay null, and the order of the assignments is the key order.
 */
#include "chatgpt/records.hpp"

namespace tkv::chatgpt {

Json row_to_json(const ConversationListRow& row) {
    Json out = Json::object();
    out["index"] = row.index;
    out["id"] = row.id;
    out["title"] = row.title;
    out["create_time"] = row.create_time;
    out["create_time_text"] = row.create_time_text;
    out["update_time"] = row.update_time;
    out["update_time_text"] = row.update_time_text;
    out["message_count_total"] = row.message_count_total;
    out["message_count_visible"] = row.message_count_visible;
    return out;
}

}  // namespace tkv::chatgpt
