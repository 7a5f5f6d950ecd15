#pragma once
// The capture engine's page scripts: the scroll-container finder, the six scroll
// scripts (each its own part joined to one shared opening that holds the finder),
// and the profile, clip, composer, floating-UI and screen-readiness scripts. Each
// text is a function expression that Page::evaluate calls with at most one argument.
// Built once, never changed.
#include <string>
#include <string_view>

namespace tkv::content {

/// The finder: chooses the scroll container, stores it in window.__tkvScrollElement
/// and returns its record.
std::string_view find_scroll_element_js();
/// The six scroll scripts. Each file holds only its own part, with "%s" where the
/// shared opening (scripts/scroll_prologue.js, itself holding the finder's text once
/// in place of its "%s") is set in.
std::string_view get_scroll_info_js();
std::string_view scroll_to_top_js();
std::string_view scroll_up_js();
std::string_view get_capture_clip_js();
std::string_view scroll_down_by_px_js();
std::string_view scroll_to_position_js();
/// A seventh script on the same opening: the empty block at an edge of the content.
std::string_view extend_scroll_edge_js();
/// What the page holds beyond every screen; its argument: {left, right}.
std::string_view out_of_reach_js();
/// Scripts stored as written.
std::string_view detect_page_profile_js();
std::string_view set_document_scroll_element_js();
std::string_view get_chatgpt_composer_top_js();
std::string_view hide_floating_ui_js();
/// Waits (asynchronously, within a bound) until the screen in view can be shot.
std::string_view wait_for_screen_ready_js();
/// The document's height, its tallest scroll pane's and whether a placeholder is in view.
std::string_view page_drawn_state_js();
/// Resolves when document.fonts is ready.
std::string_view wait_for_fonts_js();
/// One screen in one call: an optional move by `stepPx`, then the readiness wait,
/// the clip and the composer scripts above, set into scripts/screen_step.js.
/// Its argument: {stepPx (a number, or null for no move), boundMs, cropMode}.
std::string_view screen_step_js();

/// Replaces the single "%s" of `template_text` by `finder` (any text). Throws std::logic_error
/// when the template does not hold exactly one "%s" and no other percent sign.
std::string fill_scroll_template(std::string_view template_text, std::string_view finder);

}  // namespace tkv::content
