#pragma once
// The capture engine's page scripts: the scroll-container finder, the scroll
// scripts (each opening with the shared prologue that holds the finder), and the
// profile, clip, composer, floating-UI and screen-readiness scripts. Each text is a
// function expression that Page::evaluate calls with at most one argument, joined
// by the build and never changed.
#include <string_view>

namespace tkv::content {

/// The finder: chooses the scroll container, stores it in window.__tkvScrollElement
/// and returns its record.
std::string_view find_scroll_element_js();
/// The six scroll scripts. Each opens with scripts/scroll_prologue.js, which holds
/// the finder's text once and runs it only while no container is stored.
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
/// the clip and the composer scripts above, each included whole.
/// Its argument: {stepPx (a number, or null for no move), boundMs, cropMode}.
std::string_view screen_step_js();

}  // namespace tkv::content
