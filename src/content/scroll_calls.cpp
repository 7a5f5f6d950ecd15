/*
 * Runs the capture scripts in the page and turns their JSON answers into typed values. Each public
 * function makes one page call under a time limit and hands the answer to a reader in the unnamed
 * namespace or reads the fields itself. step_screen gets a move, a wait and a measurement in one
 * answer and uses the same readers on its parts, so both routes give equal values. Nothing is kept
 * here between calls.
 */
#include "content/scroll_calls.hpp"

#include <limits>

#include "content/capture_scripts.hpp"
#include "support/base/checked_number.hpp"
#include "support/base/errors.hpp"

namespace tkv::content {
namespace {
using std::chrono::milliseconds;
// Also the margin on top of a wait's own bound in wait_for_screen_ready and step_screen.
constexpr milliseconds kScriptLimit{30000};

// The fall-backs lean toward "did not move": without `after` the scroll position stands in, and
// without `before` the value of `after` does. An answer with only scrollTop 1200 gives before
// 1200, after 1200 and moved false.
ScrollMove move_from(const Json& r) {
    ScrollMove m;
    m.info = scroll_info_from_json(r);
    m.after = r.is_object() && r.contains("after") ? json_int(r, "after") : m.info.scrollTop;
    // Must follow the line above, since `after` is the fall-back here.
    m.before = r.is_object() && r.contains("before") ? json_int(r, "before") : m.after;
    // The script's own verdict wins over the comparison when it gives one.
    m.moved = json_bool(r, "moved", m.before != m.after);
    return m;
}

// An answer that is not an object gives a default frame: no clip, no still boxes, no anchor shift.
CaptureFrame frame_from(const Json& r) {
    CaptureFrame frame;
    if (!r.is_object()) return frame;
    const auto box = [](const Json& b) {
        return browser::Clip{json_number(b, "x"), json_number(b, "y"), json_number(b, "width"),
                             json_number(b, "height")};
    };
    if (r.contains("clip") && r["clip"].is_object()) {
        const browser::Clip clip = box(r["clip"]);
        // A clip without area, say 800 by 0, is dropped, and no clip means the whole viewport.
        if (clip.width > 0 && clip.height > 0) frame.clip = clip;
    }
    if (r.contains("view") && r["view"].is_object()) frame.view = box(r["view"]);
    frame.content_top = json_number(r, "contentTop");
    if (r.contains("still") && r["still"].is_array())
        for (const Json& b : r["still"])
            if (b.is_object()) frame.still.push_back({box(b), json_bool(b, "covers")});
    frame.hidden_now = static_cast<int>(json_int(r, "hiddenNow"));
    // Stays empty unless the script sent a number, so "no reference" is kept apart from a shift of
    // 0.
    if (r.contains("anchorShift") && r["anchorShift"].is_number())
        frame.anchor_shift = r["anchorShift"].get<double>();
    frame.info = scroll_info_from_json(r.contains("position") ? r["position"] : Json());
    return frame;
}

// Anything but an object, null included, means that no composer panel was found.
std::optional<ComposerPanel> composer_from(const Json& r) {
    if (!r.is_object()) return std::nullopt;
    ComposerPanel panel{json_number(r, "top"), json_number(r, "bottom"), {}};
    if (r.contains("matchedAnchors") && r["matchedAnchors"].is_array()) {
        for (const auto& a : r["matchedAnchors"])
            if (a.is_string()) panel.matched_anchors.push_back(a.get<std::string>());
    }
    return panel;
}

ScreenReadiness readiness_from(const Json& r) {
    return {json_bool(r, "ready"), json_int(r, "waitedMs"), json_int(r, "pendingImages")};
}
}  // namespace

Json detect_scroll_container(const browser::Page& page) {
    return page.evaluate(find_scroll_element_js(), Json(), kScriptLimit);
}

Json set_document_scroll_container(const browser::Page& page) {
    return page.evaluate(set_document_scroll_element_js(), Json(), kScriptLimit);
}

ScrollInfo get_scroll_info(const browser::Page& page) {
    return scroll_info_from_json(page.evaluate(get_scroll_info_js(), Json(), kScriptLimit));
}

PageProfile detect_page_profile(const browser::Page& page) {
    Json r = page.evaluate(detect_page_profile_js(), Json(), kScriptLimit);
    // Callers can look up keys without testing the type first.
    return r.is_object() ? r : Json::object();
}

ScrollMove scroll_to_top(const browser::Page& page) {
    return move_from(page.evaluate(scroll_to_top_js(), Json(), kScriptLimit));
}

ScrollMove scroll_up_step(const browser::Page& page) {
    return move_from(page.evaluate(scroll_up_js(), Json(), kScriptLimit));
}

ScrollMove scroll_by_pixels(const browser::Page& page, long long step_px) {
    return move_from(page.evaluate(scroll_down_by_px_js(), step_px, kScriptLimit));
}

ScrollMove scroll_to_saved_position(const browser::Page& page, long long target_top) {
    return move_from(page.evaluate(scroll_to_position_js(), target_top, kScriptLimit));
}

CaptureFrame get_capture_frame(const browser::Page& page, CropMode crop) {
    return frame_from(page.evaluate(get_capture_clip_js(), std::string(to_text(crop)), kScriptLimit));
}

EdgeRoom extend_scroll_edge(const browser::Page& page, bool at_end, long long px) {
    const Json r = page.evaluate(extend_scroll_edge_js(),
                                 Json{{"edge", at_end ? "end" : "start"}, {"px", px}}, kScriptLimit);
    return {scroll_info_from_json(r), json_int(r, "room")};
}

std::optional<ComposerPanel> get_chat_composer_top(const browser::Page& page) {
    return composer_from(page.evaluate(get_chatgpt_composer_top_js(), Json(), kScriptLimit));
}

int hide_floating_ui(const browser::Page& page) {
    const Json r = page.evaluate(hide_floating_ui_js(), Json(), kScriptLimit);
    // The range keeps the cast to int from overflowing; a count that does not fit it reads as 0.
    return static_cast<int>(numbers::json_whole(r, 0, std::numeric_limits<int>::max()).value_or(0));
}

OutOfReach find_out_of_reach(const browser::Page& page, double left, double right) {
    const Json r = page.evaluate(out_of_reach_js(), Json{{"left", left}, {"right", right}}, kScriptLimit);
    OutOfReach out;
    out.outside_passages = json_int(r, "outsidePassages");
    out.outside_chars = json_int(r, "outsideChars");
    out.hidden_panels = json_int(r, "hiddenPanels");
    out.page_width = json_int(r, "width");
    // Comes from the caller's columns, not from the script, and drops the fraction: 10.5 to 1290
    // gives 1279.
    out.shown_width = static_cast<long long>(right - left);
    out.load_more_buttons = json_int(r, "loadMore");
    return out;
}

PageDrawnState page_drawn_state(const browser::Page& page) {
    const Json r = page.evaluate(page_drawn_state_js(), Json(), kScriptLimit);
    return {json_int(r, "height"), json_int(r, "pane"), json_bool(r, "placeholder")};
}

ScreenReadiness wait_for_screen_ready(const browser::Page& page, milliseconds bound) {
    // The script must reach its own bound before the call times out, so a bound of 5000 ms allows
    // the call 35000 ms.
    return readiness_from(
        page.evaluate(wait_for_screen_ready_js(), Json{{"boundMs", bound.count()}}, bound + kScriptLimit));
}

ScreenStep step_screen(const browser::Page& page, std::optional<long long> step_px, CropMode crop,
                       milliseconds bound, std::optional<EdgeAnchoring> anchoring) {
    // Absent options travel as null: a null stepPx stays in place, a null anchoring leaves the
    // edge reference out.
    const Json request{
        {"stepPx", step_px ? Json(*step_px) : Json()},
        {"boundMs", bound.count()},
        {"cropMode", std::string(to_text(crop))},
        {"anchoring", anchoring ? Json{{"down", anchoring->down}, {"promote", anchoring->promote}} : Json()}};
    const Json r = page.evaluate(screen_step_js(), request, bound + kScriptLimit);
    ScreenStep step;
    if (r.is_object() && r.contains("move") && r["move"].is_object()) step.move = move_from(r["move"]);
    const bool measured = r.is_object() && r.contains("frame");
    // A requested move must be answered, and a screen must come with it unless the move left the
    // container in place. The first test also guards the second: step.move is read only when a
    // step was given and its move is there.
    if ((step_px && !step.move) || ((!step_px || step.move->moved) && !measured))
        throw EngineError("The screen step script gave no answer.");
    // Without a frame `screen` stays empty, which after the check above means the container did
    // not move.
    if (measured) {
        step.screen =
            MeasuredScreen{readiness_from(r.contains("ready") ? r["ready"] : Json()), frame_from(r["frame"]),
                           composer_from(r.contains("composer") ? r["composer"] : Json())};
    }
    return step;
}

}  // namespace tkv::content
