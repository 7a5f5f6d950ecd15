#pragma once
// Archived HTML that runs nothing when it is opened, and whose references that
// were not stored still lead somewhere.
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::offline {

/// Removes from the tree under `root`: script and base elements; meta elements
/// that refresh, set a charset or a content policy; every "on..." handler and
/// srcdoc attribute; every attribute holding a javascript: or vbscript: address
/// (blanks and control characters ignored, any case); active data: documents in
/// frames, objects and embeds. Every iframe gets an empty sandbox (no scripts);
/// a frame, object or embed loses an address whose type or file name says it is
/// an HTML, SVG or XML document.
void make_inert(html::Node root);

/// Makes every relative reference (href, src, srcset, poster, data, action,
/// formaction, cite, background, xlink:href) absolute against `base_url`. Values
/// that are empty, begin with "#", carry a scheme or lie in `kept_prefix` (the
/// stored files) stay; nothing changes when `base_url` is not absolute.
void absolutize_references(html::Node root, std::string_view base_url, std::string_view kept_prefix);

}  // namespace tkv::offline
