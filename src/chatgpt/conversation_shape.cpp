/*
 * Gives the readers checked access to the raw JSON. member and text_member are lenient and answer
 * nullptr or an empty string; object_member, array_member and require_object turn a value of the
 * wrong type into a UserError through shape_error. MappingIndex builds on them to look up nodes by
 * identifier.
 */
#include "chatgpt/conversation_shape.hpp"

#include "chatgpt/text_rules.hpp"
#include "support/base/errors.hpp"

namespace tkv::chatgpt {
namespace {

// One shared object that lives until the program ends, so MappingIndex can point at it and needs
// no null case.
const Json& empty_object() {
    static const Json value = Json::object();
    return value;
}

[[noreturn]] void shape_error(std::string_view what, std::string_view kind) {
    throw UserError("The conversation file has an unexpected shape: " + std::string(what) + " is not " +
                    std::string(kind) + ".");
}

}  // namespace

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* object_member(const Json& object, std::string_view key, std::string_view what) {
    const Json* value = member(object, key);
    // Tested before the type: a value that is_present rejects counts as missing instead of
    // throwing.
    if (value == nullptr || !is_present(*value)) return nullptr;
    if (!value->is_object()) shape_error(what, "an object");
    return value;
}

const Json* array_member(const Json& object, std::string_view key, std::string_view what) {
    const Json* value = member(object, key);
    if (value == nullptr || !is_present(*value)) return nullptr;
    if (!value->is_array()) shape_error(what, "a list");
    return value;
}

// A value of another type reads as empty, so the number 42 under the key looks the same as no key.
std::string text_member(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return (value != nullptr && value->is_string()) ? value->get<std::string>() : std::string();
}

std::string conversation_identifier(const Json& conversation) {
    std::string id = text_member(conversation, "conversation_id");
    if (id.empty()) id = text_member(conversation, "id");
    return id;
}

std::string conversation_title(const Json& conversation, std::size_t index) {
    std::string title = text_member(conversation, "title");
    // The index counts from zero, the title from one: index 4 gives "Conversation 5".
    if (title.empty()) title = "Conversation " + std::to_string(index + 1);
    return title;
}

const Json& require_object(const Json& value, std::string_view what) {
    if (!value.is_object()) shape_error(what, "an object");
    return value;
}

MappingIndex::MappingIndex(const Json& conversation) {
    const Json* mapping = object_member(conversation, "mapping", "the mapping of a conversation");
    mapping_ = mapping != nullptr ? mapping : &empty_object();
    nodes_.reserve(mapping_->size());
    // Stores addresses inside the conversation's JSON, which has to stay alive and unchanged while
    // the index is used.
    for (auto it = mapping_->begin(); it != mapping_->end(); ++it) nodes_.emplace(it.key(), &it.value());
}

const Json* MappingIndex::find(std::string_view id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : it->second;
}

}  // namespace tkv::chatgpt
