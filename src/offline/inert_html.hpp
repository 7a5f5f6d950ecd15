#pragma once
// The rules that make both forms of Archived_Content.html inert when opened from
// disk: the content policy at the head of each, and references that were not
// stored made absolute so that they still lead somewhere.
#include <set>
#include <string>
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::offline {

/// The Content-Security-Policy of both forms: no script, plugin, frame, worker,
/// connection, form target or base address; pictures, media, fonts and style
/// sheets only from files and data: addresses, so opening the copy sends no
/// request to the network.
std::string_view archive_content_policy();
/// The meta element that carries the policy; the first element of every head.
std::string archive_policy_meta();

/// Makes every relative reference (href, src, srcset, poster, data, action,
/// formaction, cite, background, xlink:href) absolute against `base_url`. Values
/// that are empty, begin with "#", carry a scheme or are one of `stored` (hrefs of
/// files in the archive) stay; nothing changes when `base_url` is not absolute.
void absolutize_references(html::Node root, std::string_view base_url, const std::set<std::string>& stored);

/// Leaves the copy no address that would load from outside the archive when it is
/// opened, by a browser or by a reader that ignores the policy: src, srcset,
/// data-srcset, poster, data, background and (outside a and area) href and
/// xlink:href values that loads_outside_archive names lose their value (file:
/// addresses) or move to data-original-<name> (every other, "xlink:" written
/// "xlink-"); the pieces of style attributes and style elements that would load
/// from outside are left out (without_outside_loads). Stored files are referenced
/// relatively, so only what was not stored loses its address; links that a person
/// follows keep theirs.
void drop_outside_loads(html::Node root);

}  // namespace tkv::offline
