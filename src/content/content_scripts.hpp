#pragma once
// The content-collection page scripts: the inventory counts, the content
// blocks, the image sources and the rich-content script, which includes the math
// capture and the visible-area clone. Each text is a function expression that
// Page::evaluate calls with at most one argument, joined by the build and never
// changed.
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
/// The rich-content script with the program's math capture; one argument, the
/// capture clip or null. Returns a RichContent record.
const std::string& rich_docx_content_js();

}  // namespace tkv::content
