#pragma once
// The content-collection page scripts: the inventory counts, the content
// blocks, the image sources and the rich-content script assembled from the
// math capture, the visible-area clone and its own body. Each text is a
// function expression that Page::evaluate calls with at most one argument.
// Built once, never changed.
#include <string>
#include <string_view>

namespace tkv::content {

/// No argument; returns the counts of ContentInventory.
std::string_view content_inventory_js();
/// No argument; returns a ContentBlocksRecord.
std::string_view content_blocks_js();
/// No argument; returns the list of full-document image sources.
std::string_view original_image_sources_js();
/// One argument {maxChars}; run inside a frame of another origin, returns the
/// frame's shown content as plain markup, or null.
std::string_view other_origin_frame_copy_js();
/// The visible-area clone declarations (a fragment, not a function of its own).
std::string_view visible_clone_js();
/// The rich-content body (ends with the closing brace of the assembled function).
std::string_view rich_content_body_js();

/// Joins the rich-content script: a line break, "(captureClip = null) => {", a line
/// break, then the three pieces in order.
std::string assemble_rich_docx_content_js(std::string_view math_capture, std::string_view visible_clone,
                                          std::string_view body);
/// The rich-content script with the program's math capture; one argument, the
/// capture clip or null. Returns a RichContent record.
const std::string& rich_docx_content_js();

}  // namespace tkv::content
