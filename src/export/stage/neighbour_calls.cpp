/*
 * Thin adapters between the stage's data and the offline and analysis modules. Each function
 * converts its arguments to the types the other module takes and makes one call; where a result is
 * handed back, it is converted to JSON again. No state is kept here, and errors from the
 * conversions or calls pass through to the caller.
 */
#include "export/stage/neighbour_calls.hpp"

#include "export/analysis/chapter_outline.hpp"
#include "export/analysis/content_analysis.hpp"
#include "export/analysis/full_chapters.hpp"
#include "offline/image_assets.hpp"
#include "offline/offline_html.hpp"

namespace tkv::stage {
namespace fs = std::filesystem;

Json store_original_image_assets(const browser::Page& page, const fs::path& session_dir,
                                 const Json& original_image_sources, const Log& log) {
    return offline::to_json(offline::save_original_image_assets(
        page, session_dir, original_image_sources_from_json(original_image_sources), log));
}

// Takes the image assets as JSON and rebuilds the typed form for the call. `prepared` is a local
// passed by address, valid only until the call returns.
Json store_offline_html_content(const browser::Page& page, const fs::path& session_dir,
                                const Json& original_image_sources, const Json& prepared_image_assets,
                                const RichContent& rich_content, const Log& log,
                                const browser::PageInfo& captured_page) {
    const offline::ImageAssets prepared = offline::image_assets_from_json(prepared_image_assets);
    return offline::to_json(offline::save_offline_html_content(
        page, session_dir, original_image_sources_from_json(original_image_sources), &prepared, rich_content,
        log, &captured_page));
}

namespace {

// The values are matched by position, so their order has to follow the fields of ChapterFacts. The
// blocks are converted to JSON anew on each use.
analysis::ChapterFacts chapter_facts(const DocumentFacts& facts, const ContentBlocksRecord& content_blocks) {
    return {facts.title, facts.source_url, facts.final_url, facts.created_at, to_json(content_blocks)};
}

}  // namespace

// Both paths have the same type, so swapping them would still compile: the contents file comes
// first, the chapters file second.
void write_chapters_and_toc(const fs::path& toc_path, const fs::path& chapters_path,
                            const DocumentFacts& facts, const ContentBlocksRecord& content_blocks) {
    analysis::save_chapters_and_toc(toc_path, chapters_path, chapter_facts(facts, content_blocks));
}

// Uses the same conversion as write_chapters_and_toc, so equal arguments give both writers the
// same input.
void write_full_chapters_markdown(const fs::path& chapters_full_path, const DocumentFacts& facts,
                                  const ContentBlocksRecord& content_blocks) {
    analysis::save_full_chapters_markdown(chapters_full_path, chapter_facts(facts, content_blocks));
}

// The fields are filled by name, so a new input needs its own line here; one that is forgotten
// keeps its default without an error. The JSON path comes before the text path in the call.
Json write_content_analysis(const AnalysisInputs& in) {
    analysis::ContentAnalysisInputs inputs;
    inputs.title = in.facts.title;
    inputs.source_url = in.facts.source_url;
    inputs.final_url = in.facts.final_url;
    inputs.created_at = in.facts.created_at;
    inputs.text_content = in.text_content;
    inputs.content_inventory = in.content_inventory;
    inputs.content_blocks = to_json(in.content_blocks);
    inputs.offline_html_info = in.offline_html_info;
    inputs.ocr_info = in.ocr_info;
    inputs.image_paths = in.image_paths;
    inputs.output_files = in.output_files;
    inputs.capture_settings = in.capture_settings;
    inputs.quality_report = in.quality_report;
    return analysis::to_json(analysis::save_content_analysis(in.json_path, in.text_path, inputs));
}

}  // namespace tkv::stage
