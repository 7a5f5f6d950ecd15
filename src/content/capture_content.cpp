#include "content/capture_content.hpp"

#include <string>

#include "content/original_image_sources.hpp"
#include "content/rich_content_collect.hpp"

namespace tkv::content {

CaptureContent::CaptureContent(bool collect_rich, const Json& resumed_rich_content,
                               const Json& resumed_image_sources, Log log)
    : collect_rich_(collect_rich), log_(std::move(log)) {
    if (resumed_rich_content.is_object() && !resumed_rich_content.empty())
        rich_ = MergedRichContent(RichContent::from_json(resumed_rich_content));
    if (resumed_image_sources.is_array()) image_sources_ = resumed_image_sources;
}

void CaptureContent::start(CaptureDirection direction) {
    direction_ = direction;
    rich_.set("capture_direction", std::string(to_text(direction)));
}

void CaptureContent::collect_screen(const browser::Page& page, const browser::Clip& clip, int page_number) {
    if (!collect_rich_) return;
    auto screen = collect_rich_docx_content(page, clip, log_);
    screen.set("capture_direction", std::string(to_text(direction_)));
    const auto images = screen_block_images(screen);
    merge_rich_docx_content(rich_, std::move(screen));
    log_.info("Progressive rich DOCX collection: page=" + std::to_string(page_number) +
              ", new_blocks=" + std::to_string(rich_.last_added_count()) +
              ", new_images=" + std::to_string(rich_.last_added_image_count()) +
              ", total_blocks=" + std::to_string(rich_.block_count()));
    image_sources_ =
        to_json(merge_original_image_sources(original_image_sources_from_json(image_sources_), images));
}

void CaptureContent::collect_full_document(const browser::Page& page) {
    if (collect_rich_) rich_ = MergedRichContent(collect_rich_docx_content(page, std::nullopt, log_));
    const auto sources = collect_original_image_sources(page, log_);
    log_.info("Original image sources collected: " + std::to_string(sources.size()));
    image_sources_ = to_json(sources);
}

void CaptureContent::finish(StopReason reason, CaptureDirection direction) {
    direction_ = direction;
    rich_.set("stop_reason", std::string(to_text(reason)));
    rich_.set("capture_direction", std::string(to_text(direction)));
}

}  // namespace tkv::content
