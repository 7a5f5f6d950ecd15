#include "capture/run_plan.hpp"

#include <algorithm>

#include "app/output_normalize.hpp"
#include "support/base/errors.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"

namespace tkv::capture {
namespace {
constexpr int kMaxOverlapPx = 2000;

template <typename Enum>
Enum word_or(std::optional<Enum> parsed, Enum fallback, std::string_view word, std::string_view what,
             const Log& log) {
    if (parsed) return *parsed;
    log.warn("Unknown " + std::string(what) + " \"" + std::string(word) + "\"; using \"" +
             std::string(to_text(fallback)) + "\".");
    return fallback;
}
}  // namespace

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

RunPlan make_run_plan(const CaptureOptions& options, const Log& log) {
    RunPlan plan;
    plan.output_root = options.output_root;
    plan.profile_dir = options.profile_dir;
    plan.headless = options.headless;
    plan.manual_start = options.manual_start;
    plan.requested_strategy = word_or(scroll_strategy_from_text(options.scroll_strategy),
                                      ScrollStrategy::Auto, options.scroll_strategy, "scroll strategy", log);
    plan.crop = word_or(crop_mode_from_text(options.crop_mode), CropMode::Content, options.crop_mode,
                        "crop mode", log);
    plan.requested_direction =
        word_or(capture_direction_from_text(options.capture_direction), CaptureDirection::Auto,
                options.capture_direction, "capture direction", log);
    plan.image_format = word_or(image_format_from_text(options.image_format), ImageFormat::Png,
                                options.image_format, "image format", log);
    plan.jpeg_quality = std::clamp(options.jpeg_quality, 1, 100);
    plan.overlap_px = std::clamp(options.overlap_px, 0, kMaxOverlapPx);
    plan.max_pages = std::max(0, options.max_pages);
    plan.hide_floating_ui = options.hide_floating_ui_enabled;
    plan.cover_page = options.cover_page_enabled;
    plan.outputs = app::normalize_output_options(std::optional<OutputOptions>(options.output_options));
    plan.mode = app::normalize_output_mode(options.output_mode);
    plan.archive_title = text::trim(options.archive_title);
    plan.source_url = text::trim(options.url);

    if (options.resume_session_dir && !options.resume_session_dir->empty()) {
        plan.resume = app::load_capture_progress(*options.resume_session_dir);
        const auto& saved = plan.resume->progress;
        // A resume reopens the saved address with the saved capture settings.
        if (!saved.source_url.empty())
            plan.source_url = saved.source_url;
        else if (plan.source_url.empty())
            plan.source_url = saved.final_url;
        const auto& s = saved.capture_settings;
        plan.requested_strategy = s.requested_scroll_strategy;
        plan.crop = s.requested_crop_mode;
        plan.overlap_px = std::clamp(s.overlap_px, 0, kMaxOverlapPx);
        plan.image_format = s.image_format;
        plan.jpeg_quality = std::clamp(s.jpeg_quality, 1, 100);
        plan.hide_floating_ui = s.hide_floating_ui_enabled;
        plan.max_pages = std::max(0, s.max_pages);
        plan.cover_page = s.cover_page_enabled;
        if (saved.capture_direction) plan.requested_direction = *saved.capture_direction;
    }
    plan.open_url = url_to_open(plan.source_url);
    if (plan.open_url.empty()) throw UserError("Enter URL to archive.");
    return plan;
}

}  // namespace tkv::capture
