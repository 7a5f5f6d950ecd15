/*
 * Turns a capture request into the plan a run follows. The request is copied and bounded first,
 * then a resume lays the saved address and capture settings over it, and the address is completed
 * last, so that whichever one won is the one opened.
 */
#include "capture/run_plan.hpp"

#include "app/output_normalize.hpp"
#include "support/base/errors.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"

namespace tkv::capture {

std::string url_to_open(std::string_view url) {
    std::string trimmed = text::trim(url);
    if (trimmed.empty()) return trimmed;
    // A scheme is letters, digits, "+", "-" or "." before ":"; "localhost:8000" is a host, not a scheme.
    static const Regex scheme(R"(^[A-Za-z][A-Za-z0-9+.\-]*:(//|[^0-9]))");
    if (scheme.search(trimmed) || text::starts_with_ci(trimmed, "about:") ||
        text::starts_with_ci(trimmed, "data:"))
        return trimmed;
    return "https://" + trimmed;
}

RunPlan make_run_plan(const CaptureRequest& request) {
    RunPlan plan;
    static_cast<CaptureRequest&>(plan) = request;
    plan.jpeg_quality = kJpegQuality.clamp(request.jpeg_quality);
    plan.overlap_px = kOverlapPx.clamp(request.overlap_px);
    plan.max_pages = kMaxPages.clamp(request.max_pages);
    plan.outputs = app::normalize_output_options(std::optional<OutputOptions>(request.outputs));
    plan.archive_title = text::trim(request.archive_title);
    plan.url = text::trim(request.url);

    if (request.resume_session_dir && !request.resume_session_dir->empty()) {
        plan.resume = app::load_capture_progress(*request.resume_session_dir);
        // The request's own address is used only when the record holds no source address; the
        // record's final address is the last resort.
        const auto& saved = plan.resume->progress;
        // A resume reopens the saved address with the saved capture settings.
        if (!saved.source_url.empty())
            plan.url = saved.source_url;
        else if (plan.url.empty())
            plan.url = saved.final_url;
        const auto& s = saved.capture_settings;
        plan.scroll_strategy = s.requested_scroll_strategy;
        plan.crop = s.requested_crop_mode;
        // Saved numbers pass through the same ranges, since they replace the values bounded above.
        plan.overlap_px = kOverlapPx.clamp(s.overlap_px);
        plan.image_format = s.image_format;
        plan.jpeg_quality = kJpegQuality.clamp(s.jpeg_quality);
        plan.hide_floating_ui = s.hide_floating_ui_enabled;
        plan.max_pages = kMaxPages.clamp(s.max_pages);
        plan.cover_page = s.cover_page_enabled;
        // A record without a direction leaves the requested one.
        if (saved.capture_direction) plan.capture_direction = *saved.capture_direction;
    }
    plan.open_url = url_to_open(plan.url);
    if (plan.open_url.empty()) throw UserError("Enter URL to archive.");
    return plan;
}

}  // namespace tkv::capture
