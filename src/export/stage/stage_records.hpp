#pragma once
// The records the export stage keeps when an export is not selected, so that
// later steps and the reports always find one, and the archive settings record.
#include <filesystem>
#include <string>

#include "model/output_options.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"

namespace tkv::stage {

/// The ImageAssets shape with status "skipped", no folder, zero counts and empty lists.
Json skipped_image_assets();

/// The OfflineHtmlInfo shape for HTML off: status "skipped", its reason, no output
/// path, and the image facts copied from `image_assets` (which may hold real counts
/// when images were stored for the Word document or OCR).
Json skipped_offline_html_info(const Json& image_assets);

/// The OcrArchiveResult shape for OCR off, naming `ocr_path` and the engine label.
Json skipped_ocr_info(const std::filesystem::path& ocr_path);

/// "Archive_Settings.json": output_options, capture_limit, capture_scope,
/// screen_captures, capture_direction ("down" when none), stop_reason
/// ("full_document" when none), requested and effective scroll strategy (null when absent).
Json archive_settings_record(const OutputOptions& options, const Json& capture_settings,
                             std::size_t screen_captures, const RichContent& rich_content);

}  // namespace tkv::stage
