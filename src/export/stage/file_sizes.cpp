/*
 * Measures the archive's files and returns the numbers as one flat JSON object for the manifest.
 * The set of keys is the same for every run: what was not produced appears as 0 and is not left
 * out. Most sizes are read from disk at the time of the call, so it belongs after the exports have
 * been written.
 */
#include "export/stage/file_sizes.hpp"

#include "app/file_report.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {
namespace fs = std::filesystem;

// One MB is 1048576 bytes here, and the result has two decimals. 5000000 bytes give 4.768 and so
// 4.77; 131072 bytes are exactly 0.125, a tie that goes to the even digit, 0.12.
double bytes_to_mb(std::uintmax_t bytes) {
    return numbers::round_half_even(static_cast<double>(bytes) / 1048576.0, 2);
}

Json build_file_sizes(const ReportFacts& f) {
    const StagePaths& p = f.paths;
    Json s = Json::object();
    // One name gives two keys: "visual_pdf" becomes `visual_pdf_bytes` and `visual_pdf_mb`.
    const auto both = [&](const std::string& key, const fs::path& path) {
        s[key + "_bytes"] = app::file_size_bytes(path);
        s[key + "_mb"] = app::file_size_mb(path);
    };
    const auto both_or_zero = [&](const std::string& key, const std::optional<fs::path>& path) {
        if (path) {
            both(key, *path);
        } else {
            s[key + "_bytes"] = 0;
            s[key + "_mb"] = 0;
        }
    };
    both("visual_pdf", p.visual_pdf);
    both("html_archive_index", p.html_archive_index);
    both_or_zero("offline_html_content", f.produced.offline_html_content);
    // The OCR path is set even with OCR off, so the option decides: a file already lying there is
    // then reported as 0.
    both_or_zero("ocr_archive", f.options.ocr ? std::optional<fs::path>(p.ocr_archive) : std::nullopt);
    both("content_analysis_text", p.analysis_text);
    both("content_analysis_json", p.analysis_json);
    const Json& saved_count = member_or_null(f.offline_html_info, "saved_original_images");
    s["original_images_saved_count"] = saved_count.is_null() ? Json(0) : saved_count;
    std::uintmax_t images_total = 0;
    if (f.produced.assets_images_dir) {
        const Json& saved = member_or_null(f.offline_html_info, "saved_files");
        if (saved.is_array())
            for (const Json& name : saved)
                if (name.is_string())
                    images_total += app::file_size_bytes(*f.produced.assets_images_dir /
                                                         path_from_utf8(name.get<std::string>()));
    }
    s["original_images_total_bytes"] = images_total;
    s["html_bytes"] = app::file_size_bytes(p.raw_html);
    s["txt_bytes"] = app::file_size_bytes(p.raw_txt);
    both("markdown", p.basic_markdown);
    both("structured_markdown", p.structured_markdown);
    both("docx", p.basic_docx);
    both("structured_docx", p.structured_docx);
    s["content_inventory_bytes"] = app::file_size_bytes(p.content_inventory);
    s["content_blocks_bytes"] = app::file_size_bytes(p.content_blocks);
    s["capture_snapshot_bytes"] = p.capture_snapshot.empty() ? 0 : app::file_size_bytes(p.capture_snapshot);
    s["toc_bytes"] = app::file_size_bytes(p.toc);
    s["chapters_bytes"] = app::file_size_bytes(p.chapters);
    s["chapters_full_bytes"] = app::file_size_bytes(p.chapters_full);
    std::uintmax_t shots = 0;
    // Bytes are summed before the conversion so that rounding happens once: 100 files of 4000
    // bytes would each round to 0.0 MB, but together give 0.38.
    for (const fs::path& image : f.image_paths) shots += app::file_size_bytes(image);
    s["screenshots_count"] = f.image_paths.size();
    s["screenshots_total_bytes"] = shots;
    s["screenshots_total_mb"] = bytes_to_mb(shots);
    return s;
}

}  // namespace tkv::stage
