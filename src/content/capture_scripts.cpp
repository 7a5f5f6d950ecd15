/*
 * Hands out the page scripts as string views. Some getters pass an embedded text straight through;
 * the scroll scripts are put together in two steps, the finder going into the prologue and the
 * prologue into each script. The screen step is joined last, by named markers, from texts the
 * other getters return. Joined texts live in function-local statics, so their views stay valid
 * after the call, and a malformed template throws from the getter that first needs it.
 */
#include "content/capture_scripts.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

namespace tkv::embedded {
std::string_view find_scroll_element_script();
std::string_view scroll_prologue_script();
std::string_view get_scroll_info_script();
std::string_view scroll_to_top_script();
std::string_view scroll_up_script();
std::string_view get_capture_clip_script();
std::string_view scroll_down_by_px_script();
std::string_view scroll_to_position_script();
std::string_view extend_scroll_edge_script();
std::string_view detect_page_profile_script();
std::string_view set_document_scroll_element_script();
std::string_view get_chatgpt_composer_top_script();
std::string_view hide_floating_ui_script();
std::string_view wait_for_screen_ready_script();
std::string_view wait_for_fonts_script();
std::string_view screen_step_script();
std::string_view page_drawn_state_script();
std::string_view out_of_reach_script();
}  // namespace tkv::embedded

namespace tkv::content {

std::string fill_scroll_template(std::string_view template_text, std::string_view finder) {
    const auto at = template_text.find("%s");
    // The second search catches a percent sign after the marker, the third one before it. In
    // "a%sb%" the marker is at 1 and the search from 3 finds a sign at 4; in "%%s" the marker is
    // at 1 but the first sign is at 0. Both throw.
    if (at == std::string_view::npos || template_text.find('%', at + 2) != std::string_view::npos ||
        template_text.find('%') != at) {
        throw std::logic_error("A scroll template must hold exactly one %s and no other percent sign.");
    }
    // Only the template is checked: the inserted text may hold percent signs, such as JavaScript's
    // remainder operator, and is copied as it is.
    std::string out(template_text.substr(0, at));
    out += finder;
    out += template_text.substr(at + 2);
    return out;
}

std::string_view find_scroll_element_js() {
    return embedded::find_scroll_element_script();
}

namespace {

// The shared opening with the finder set in. Its last line break is dropped: the
// scripts hold "%s" on a line of its own, so the joined text keeps one break there.
std::string_view scroll_prologue_js() {
    // The lambda lets the text be trimmed before the static is set. Initialization runs once even
    // when threads make the first call together; if it throws, the next call tries again.
    static const std::string text = [] {
        std::string filled =
            fill_scroll_template(embedded::scroll_prologue_script(), find_scroll_element_js());
        if (!filled.empty() && filled.back() == '\n') filled.pop_back();
        return filled;
    }();
    return text;
}

}  // namespace

// Each script is joined to the shared opening on first use and never changes afterwards.
std::string_view get_scroll_info_js() {
    static const std::string text =
        fill_scroll_template(embedded::get_scroll_info_script(), scroll_prologue_js());
    return text;
}
std::string_view scroll_to_top_js() {
    static const std::string text =
        fill_scroll_template(embedded::scroll_to_top_script(), scroll_prologue_js());
    return text;
}
std::string_view scroll_up_js() {
    static const std::string text = fill_scroll_template(embedded::scroll_up_script(), scroll_prologue_js());
    return text;
}
std::string_view get_capture_clip_js() {
    static const std::string text =
        fill_scroll_template(embedded::get_capture_clip_script(), scroll_prologue_js());
    return text;
}
std::string_view scroll_down_by_px_js() {
    static const std::string text =
        fill_scroll_template(embedded::scroll_down_by_px_script(), scroll_prologue_js());
    return text;
}
std::string_view scroll_to_position_js() {
    static const std::string text =
        fill_scroll_template(embedded::scroll_to_position_script(), scroll_prologue_js());
    return text;
}

std::string_view out_of_reach_js() {
    static const std::string text =
        fill_scroll_template(embedded::out_of_reach_script(), scroll_prologue_js());
    return text;
}

std::string_view extend_scroll_edge_js() {
    static const std::string text =
        fill_scroll_template(embedded::extend_scroll_edge_script(), scroll_prologue_js());
    return text;
}

std::string_view detect_page_profile_js() {
    // No marker is looked for in this text or the ones below, so percent signs in them are
    // harmless.
    return embedded::detect_page_profile_script();
}
std::string_view set_document_scroll_element_js() {
    return embedded::set_document_scroll_element_script();
}
std::string_view get_chatgpt_composer_top_js() {
    return embedded::get_chatgpt_composer_top_script();
}
std::string_view hide_floating_ui_js() {
    return embedded::hide_floating_ui_script();
}
std::string_view wait_for_screen_ready_js() {
    return embedded::wait_for_screen_ready_script();
}
std::string_view page_drawn_state_js() {
    return embedded::page_drawn_state_script();
}
std::string_view wait_for_fonts_js() {
    return embedded::wait_for_fonts_script();
}

namespace {

// Sets each script text in place of its marker, which the template must hold once.
std::string set_in(std::string_view template_text,
                   const std::vector<std::pair<std::string_view, std::string_view>>& parts) {
    std::string out(template_text);
    // Each search also covers the texts set in before it. A script that itself contains a later
    // marker therefore makes that marker count twice, and the join throws.
    for (const auto& [marker, text] : parts) {
        const auto at = out.find(marker);
        if (at == std::string::npos || out.find(marker, at + marker.size()) != std::string::npos)
            throw std::logic_error("A script template must hold each of its markers once.");
        out.replace(at, marker.size(), text);
    }
    return out;
}

}  // namespace

std::string_view screen_step_js() {
    // The move and clip scripts each bring their own prologue, so the finder's text is in the
    // result at least twice. Calling their getters here builds those statics first if nothing has
    // used them yet.
    static const std::string text =
        set_in(embedded::screen_step_script(), {{"/*MOVE*/", scroll_down_by_px_js()},
                                                {"/*READY*/", wait_for_screen_ready_js()},
                                                {"/*CLIP*/", get_capture_clip_js()},
                                                {"/*COMPOSER*/", get_chatgpt_composer_top_js()}});
    return text;
}

}  // namespace tkv::content
