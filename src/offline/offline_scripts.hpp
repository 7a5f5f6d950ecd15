#pragma once
// The offline copy's page scripts. Each text is a function expression that
// Page::evaluate calls with at most one argument, joined by the build and never
// changed.
#include <string>
#include <string_view>

namespace tkv::offline {

/// Asynchronous; argument: the address. Fetches it inside the page with the page's
/// credentials (30 s and 100 MiB at most) and returns {ok, mime_type, data_base64}
/// or {ok: false, reason}.
std::string_view fetch_image_as_data_js();
/// No argument; the companion-file references of a local page (tag, attribute,
/// raw_url, resolved_url), in the order of the seven selector rows.
std::string_view collect_local_resource_links_js();
/// No argument; stylesheet_links, inline_styles and style_attributes (each entry
/// with its index) and base_url, the document's base address.
std::string_view collect_remote_style_resources_js();
/// No argument; the live-page signal (body_text_length, body_text_preview,
/// message_count, article_count, title, url).
std::string_view page_content_signal_js();

/// The offline document script with the program's math capture; one argument, the
/// mapping payload; returns the outer HTML of the rewritten copy of the document
/// element, which the program then makes inert (live_copy.hpp).
const std::string& offline_html_document_js();

}  // namespace tkv::offline
