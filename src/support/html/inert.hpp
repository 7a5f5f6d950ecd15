#pragma once
// Making outside markup inert: a pass that removes everything of a tree that
// can run code, navigate or load by itself, and a serialisation that a browser
// reads back as the same elements and attributes, whatever the text holds.
#include <functional>
#include <string>
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::html {

struct InertRules {
    /// Whether an object or embed may keep `address` (as written): only a picture
    /// that was checked. Unset: every such address goes.
    std::function<bool(std::string_view address)> keeps_plugin_address;
};

/// Removes from the tree under `root` (names in any case, also inside SVG and MathML):
/// - script, base and param elements, every meta with http-equiv or charset, links
///   that only fetch ahead (preload, prefetch, prerender, preconnect, dns-prefetch,
///   modulepreload, manifest), and SVG animations that set an address;
/// - every "on..." handler, srcdoc and ping attribute, every attribute holding a
///   javascript:, vbscript: or livescript: address (blanks and control characters
///   ignored, any case), and active data: documents in frames, objects and embeds;
/// - the addresses of object, embed and applet that `rules` does not keep, with
///   their type, classid, codebase, archive and code;
/// - a frame's address that names an HTML, SVG or XML document by type or file name.
/// Every iframe gets an empty sandbox (no scripts); xmp and plaintext become pre, so
/// that no element but style keeps raw text.
void make_inert(Node root, const InertRules& rules = {});

/// `node` as HTML (a document node: its children) in which nothing a browser reads
/// can open a tag that the tree does not hold: text never carries "<" (style text
/// gets the CSS escape "\3c ", other text "&lt;"), comments and doctypes are left
/// out, and attributes whose names a tag could not hold are dropped.
std::string inert_html(Node node);

/// Whether `value` is read by a browser as a script address.
bool is_script_address(std::string_view value);

}  // namespace tkv::html
