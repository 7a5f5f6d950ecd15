#pragma once
// Tolerant lookups in the conversation file: a missing, null or empty value is
// absent, and a present value of the wrong kind where an object is expected is an
// error. Also the one-time index of a conversation's node mapping.
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// The value under `key` of `object`, or nullptr when the key is missing (or `object` is no object).
const Json* member(const Json& object, std::string_view key);

/// The object under `key`, or nullptr when absent. Throws UserError naming `what`
/// when the value is present but not an object.
const Json* object_member(const Json& object, std::string_view key, std::string_view what);

/// The array under `key`, or nullptr when absent. Throws UserError naming `what`
/// when the value is present but not an array.
const Json* array_member(const Json& object, std::string_view key, std::string_view what);

/// The text under `key`; the empty text when absent or not a text.
std::string text_member(const Json& object, std::string_view key);

/// The conversation's identifier: `conversation_id`, else `id`, else the empty text.
std::string conversation_identifier(const Json& conversation);

/// The conversation's title, or "Conversation " and index + 1 when it has none.
std::string conversation_title(const Json& conversation, std::size_t index);

/// Throws UserError unless `value` is an object; `what` names it in the sentence.
const Json& require_object(const Json& value, std::string_view what);

/// A conversation's `mapping`, indexed once so that node lookups take constant time.
class MappingIndex {
  public:
    /// Throws UserError when `mapping` is present but not an object.
    explicit MappingIndex(const Json& conversation);
    /// The mapping object itself (an empty object when absent).
    const Json& mapping() const { return *mapping_; }
    /// The node stored under `id`, or nullptr when `id` is no key of the mapping.
    const Json* find(std::string_view id) const;

  private:
    const Json* mapping_;
    std::unordered_map<std::string_view, const Json*> nodes_;
};

}  // namespace tkv::chatgpt
