#pragma once
// What the tokenizer and the serialiser know of HTML by name: element classes and
// character references. Internal to the html layer.
#include <string>
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::html::detail {

/// Which parsing rules hold for an element's content.
enum class Context { html, svg, mathml };

/// Elements without content or end tag, in every context.
bool is_void_element(std::string_view lower_name);
/// Elements whose content is raw text up to their end tag (HTML context only).
bool is_raw_text_element(std::string_view lower_name);
/// Raw text in which character references are decoded (textarea, title).
bool is_escapable_raw_text_element(std::string_view lower_name);

/// The context of an element named `name` whose parent's children are in `parent`.
Context element_context(Context parent, std::string_view name);
/// The context of the children of an element named `name` that is itself in `own`.
Context child_context(Context own, std::string_view name);
/// The context that holds the children of `node` (html for the document node).
Context context_of_children(Node node);

/// ASCII case-insensitive equality.
bool iequals(std::string_view a, std::string_view b);

/// Decodes every character reference in `raw` as the HTML tokenizer does:
/// numeric ones (with the Windows-1252 remapping of 0x80-0x9F, and U+FFFD for 0,
/// surrogates and values past U+10FFFF) and all named ones, the legacy names also
/// without a semicolon. In an attribute a legacy name without semicolon that is
/// followed by a letter, digit or "=" stays literal.
std::string decode_entities(std::string_view raw, bool in_attribute);

}  // namespace tkv::html::detail
