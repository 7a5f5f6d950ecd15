/*
 * Turns a list of image locations into one OCR text file and a matching result record.
 * save_ocr_archive drives the work: it creates the folder, collects the images, finds the engine,
 * has the images read and folds each outcome into counters, warnings and text sections. Whether it
 * ends with no images, no engine or finished readings, it writes the complete file before it
 * returns. The three line builders take the shared header by value and extend their copy, so every
 * form of the file begins alike.
 */
#include "export/ocr/ocr_archive.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/app_info.hpp"
#include "export/ocr/ocr_images.hpp"
#include "export/ocr/ocr_recognition.hpp"
#include "export/ocr/ocr_score.hpp"
#include "export/ocr/ocr_variants.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"
#include "support/image/decode.hpp"
#include "support/tesseract/lookup.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::ocr {

namespace fs = std::filesystem;

namespace {

// The file shows at most this many warnings; the record keeps all.
constexpr std::size_t kWarningsShown = 50;
constexpr const char* kNoReliableText = "[No reliable OCR text detected in the processed images.]";

struct StatusWord {
    OcrStatus status;
    std::string_view text;
};
// to_text searches this table, so a new OcrStatus value needs a row here; without one it would be
// reported as "skipped".
constexpr StatusWord kStatusWords[] = {{OcrStatus::skipped, "skipped"},
                                       {OcrStatus::no_images, "no_images"},
                                       {OcrStatus::engine_missing, "engine_missing"},
                                       {OcrStatus::ok, "ok"},
                                       {OcrStatus::warning, "warning"},
                                       {OcrStatus::error, "error"}};

// The empty last entry leaves a blank line between the header and whatever a line builder adds
// after it.
std::vector<std::string> header_lines(const OcrArchiveRequest& request, const std::string& created_at) {
    return {"Kestrune Web Archive - OCR Text Export",
            std::string(48, '='),
            "",
            "Created: " + created_at,
            "Archive title: " + (request.title.empty() ? std::string(app::APP_NAME) : request.title),
            "Source URL: " + request.source_url,
            "Final captured URL: " + request.final_url,
            "Application: " + std::string(app::APP_NAME) + " " + std::string(app::APP_VERSION),
            "OCR languages requested: " + request.languages,
            ""};
}

// join puts a break only between entries, so the empty entry added here ends the file with one:
// "a" and "b" become "a\nb\n".
void write_lines(const fs::path& path, std::vector<std::string> lines) {
    lines.emplace_back();  // the final line break
    write_text_file_atomic(path, text::join(lines, "\n"));
}

void append(std::vector<std::string>& lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
}

std::vector<std::string> no_images_lines(std::vector<std::string> lines) {
    append(lines, {"Status: no images found for OCR.", "",
                   "TKV currently runs OCR on original content images saved in assets/images.",
                   "Screenshot-page OCR can be added later if needed."});
    return lines;
}

std::vector<std::string> engine_missing_lines(std::vector<std::string> lines, const std::string& reason) {
    append(lines,
           {"Status: OCR engine is not available.", "", "To enable OCR, install:",
            "1. TKV word-table reader (" + std::string(kWordTableReaderName) + ", part of this program)",
            "2. Tesseract OCR application", "3. Optional language data for Czech: ces", "",
            "After installation, run the archive again with OCR enabled.", "", "Technical reason:", reason});
    return lines;
}

// Prints the status, counts and warnings as they stand in `result`, so it must run after all of
// them are final.
std::vector<std::string> normal_lines(std::vector<std::string> lines, const OcrArchiveResult& result,
                                      const std::vector<std::string>& sections) {
    append(lines, {"Status: " + std::string(to_text(result.status)),
                   "Images found: " + std::to_string(result.image_candidates),
                   "Images processed: " + std::to_string(result.images_processed),
                   "Images with meaningful OCR text: " + std::to_string(result.images_with_text),
                   "Images skipped: " + std::to_string(result.images_skipped),
                   "Tesseract version: " + result.tesseract_version.value_or(""), "", "OCR Results",
                   std::string(11, '-')});
    if (!result.warnings.empty()) {
        append(lines, {"", "Warnings", std::string(8, '-')});
        // With 60 warnings the file lists the first 50, while result.warnings still holds all 60.
        const std::size_t shown = std::min(kWarningsShown, result.warnings.size());
        for (std::size_t i = 0; i < shown; ++i) lines.push_back("- " + result.warnings[i]);
        lines.emplace_back();
    }
    if (sections.empty()) {
        append(lines, {"", kNoReliableText});
    } else {
        lines.insert(lines.end(), sections.begin(), sections.end());
    }
    return lines;
}

// weakly_canonical also accepts a path whose last parts do not exist yet, which matters because
// the output file may not have been written when this runs. If resolving fails, the absolute path
// is tidied as text instead.
std::string resolved_text(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path), ec);
    return path_to_utf8(ec ? fs::absolute(path).lexically_normal() : resolved);
}

// A linear search over a vector keeps the names in order of first use, which a sorted map would
// lose.
void count_preprocessing(std::vector<std::pair<std::string, int>>& counts, const std::string& name) {
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == counts.end())
        counts.emplace_back(name, 1);
    else
        ++it->second;
}

// A picture larger than the reading's limit is reduced before it is read, and its
// small text with it: when it then gives no text, the reader is told why there
// may be none rather than "ok".
std::optional<std::string> reduced_picture_warning(const fs::path& path) {
    image::ImageHeader header;
    try {
        header = image::read_image_header(path);
    } catch (const std::exception&) {
        // The size only serves an extra hint, so a header that cannot be read means no hint rather
        // than a failed export.
        return std::nullopt;
    }
    const int w = header.upright_width(), h = header.upright_height();
    // The longer side decides, and a side of exactly kMaxBaseSide still counts as within the
    // limit.
    if (std::max(w, h) <= kMaxBaseSide) return std::nullopt;
    return path_to_utf8(path.filename()) + ": the picture is " + std::to_string(w) + " by " +
           std::to_string(h) + " pixels and was reduced to " + std::to_string(kMaxBaseSide) +
           " on its longer side to be read; no text was found, and small text in it may be lost.";
}

}  // namespace

std::string_view to_text(OcrStatus status) {
    for (const auto& word : kStatusWords)
        if (word.status == status) return word.text;
    return "skipped";
}

Json ocr_archive_result_json(const OcrArchiveResult& result) {
    Json json = Json::object();
    json["status"] = to_text(result.status);
    json["output_path"] = result.output_path;
    json["engine"] = result.engine;
    json["engine_available"] = result.engine_available;
    json["languages_requested"] = result.languages_requested;
    json["preprocessing_mode"] = result.preprocessing_mode;
    json["ocr_text_cleanup"] = result.ocr_text_cleanup;
    json["image_candidates"] = result.image_candidates;
    json["images_processed"] = result.images_processed;
    json["images_with_text"] = result.images_with_text;
    json["images_skipped"] = result.images_skipped;
    json["warnings"] = result.warnings;
    if (result.tesseract_command) json["tesseract_command"] = *result.tesseract_command;
    if (result.tesseract_version) json["tesseract_version"] = *result.tesseract_version;
    // Once the images were read this is set even if every reading failed; the key then holds an
    // empty object, which differs from the key being absent.
    if (result.preprocessing_used_counts) {
        Json counts = Json::object();
        for (const auto& [name, count] : *result.preprocessing_used_counts) counts[name] = count;
        json["preprocessing_used_counts"] = counts;
    }
    return json;
}

OcrArchiveResult save_ocr_archive(const OcrArchiveRequest& request) {
    // A bare file name such as "ocr.txt" has an empty parent path, so the current folder stands in
    // for it.
    create_folders(request.output_path.parent_path().empty() ? fs::path(".")
                                                             : request.output_path.parent_path());
    const std::string created_at = request.created_at.empty() ? local_iso_time() : request.created_at;
    std::vector<fs::path> images = collect_image_paths(request.image_roots, request.explicit_files);

    OcrArchiveResult result;
    result.output_path = resolved_text(request.output_path);
    result.engine = "tesseract/" + std::string(kWordTableReaderName);
    result.languages_requested = request.languages;
    // Taken before the list is cut: with 250 images found and a limit of 200, this stays 250 while
    // processed and skipped add up to 200.
    result.image_candidates = static_cast<int>(images.size());
    const std::vector<std::string> header = header_lines(request, created_at);

    // Tested before the engine lookup, so an archive without images reports no_images even where
    // Tesseract is not installed, and engine_available stays false.
    if (images.empty()) {
        result.status = OcrStatus::no_images;
        write_lines(request.output_path, no_images_lines(header));
        return result;
    }
    // The first test also keeps a negative limit away from the cast to an unsigned type; zero and
    // negative values both mean no limit.
    if (request.max_images > 0 && images.size() > static_cast<std::size_t>(request.max_images)) {
        result.warnings.push_back("Image list limited from " + std::to_string(images.size()) + " to " +
                                  std::to_string(request.max_images) + " files.");
        images.resize(static_cast<std::size_t>(request.max_images));
    }

    OcrReader reader;
    // The record's engine fields are filled only after both the lookup and the version query
    // succeeded. If either throws, the optional fields stay unset and the message goes both into
    // the warnings and into the file as the technical reason.
    try {
        reader.command = tesseract::find_tesseract_command(request.tesseract_cmd);
        const std::string version = tesseract::tesseract_version(reader.command);
        result.engine_available = true;
        result.tesseract_command = reader.command;
        result.tesseract_version = version;
    } catch (const std::exception& error) {
        result.status = OcrStatus::engine_missing;
        result.warnings.emplace_back(error.what());
        write_lines(request.output_path, engine_missing_lines(header, error.what()));
        return result;
    }

    std::vector<std::pair<std::string, int>> counts;
    std::vector<std::string> sections;
    int reduced_without_text = 0;
    // outcomes[i] is taken as the reading of images[i], so the list must not be reordered or cut
    // between this call and the end of the loop.
    const auto outcomes = ocr_images(reader, images, request.languages, request.threads);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& outcome = outcomes[i];
        if (!outcome.result) {
            ++result.images_skipped;
            result.warnings.push_back(path_to_utf8(images[i].filename()) + ": " + outcome.error);
            continue;
        }
        ++result.images_processed;
        // Counted before the text is judged, so images without usable text are included and the
        // counts add up to images_processed.
        count_preprocessing(counts, outcome.result->preprocessing);
        const std::string& text = outcome.result->text;
        // Such an image was read successfully: it stays in images_processed and is neither skipped
        // nor given a section.
        if (text.empty() || !is_meaningful_text(text)) {
            if (auto warning = reduced_picture_warning(images[i])) {
                result.warnings.push_back(std::move(*warning));
                ++reduced_without_text;
            }
            continue;
        }
        ++result.images_with_text;
        append(sections, {"", "--- " + display_image_name(images[i]) + " ---", "", text});
    }
    // One failed image among five gives warning, as does a reduced picture without text; five
    // failures give error. The notice about a limited image list does not count here, so a run
    // with only that warning is still ok.
    result.status =
        result.images_processed > 0
            ? (result.images_skipped == 0 && reduced_without_text == 0 ? OcrStatus::ok : OcrStatus::warning)
            : OcrStatus::error;
    result.preprocessing_used_counts = std::move(counts);
    // Comes last because the file's summary repeats the status and counters set above.
    write_lines(request.output_path, normal_lines(header, result, sections));
    return result;
}

}  // namespace tkv::ocr
