/*
 * Names and creates the folder of one exported conversation, and later reads the text in its
 * pictures and notes the outcome in the folder's manifest. single_export_folder_name builds a
 * clean name and create_single_export_folder makes it unique. ocr_exported_pictures expects the
 * pictures to lie under assets/images already; it runs the OCR and then has add_ocr_to_manifest
 * rewrite the manifest. An OCR exception ends as the word "error", whereas check_stop is called
 * outside the try block so that its exception reaches the caller.
 */
#include "chatgpt/single_export.hpp"

#include <stdexcept>
#include <system_error>

#include "app/archive_names.hpp"
#include "export/ocr/ocr_archive.hpp"
#include "export/ocr/ocr_images.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFolderNameBytes = 255;
constexpr std::size_t kCollisionSuffixBytes = 4;  // "_" and up to three digits
// Tied to kCollisionSuffixBytes: an attempt number above 999 would need a longer suffix than the
// room kept for it.
constexpr int kMaxFolderAttempts = 999;
// An export ZIP may hold hundreds of pictures; more than this are counted, not read.
constexpr int kMaxPictures = 300;
constexpr std::size_t kTitleNameLimit = 90;

// Letters and numbers of every kind stay ("x²", "Ⅻ", "½"): what Unicode calls
// alphanumeric, which is the word class without its "_" (kept anyway).
bool safe_char(char32_t c) {
    if (text::is_word(c)) return true;
    return std::u32string_view(U"-.() []{}").find(c) != std::u32string_view::npos;
}

bool edge_char(char32_t c) {
    return c == U' ' || c == U'.' || c == U'_';
}

// The right end is trimmed in either case. The left end is optional because a cut to length
// exposes a new right end but leaves the left one as it was.
std::u32string strip_edges(std::u32string s, bool left) {
    while (!s.empty() && edge_char(s.back())) s.pop_back();
    std::size_t start = 0;
    while (left && start < s.size() && edge_char(s[start])) ++start;
    return s.substr(start);
}

ocr::OcrArchiveRequest ocr_request(const PictureOcrJob& job) {
    ocr::OcrArchiveRequest request;
    request.output_path = job.folder / app::kArchiveOcr;
    request.explicit_files = ocr_image_files(job.folder / "assets" / "images");
    request.title = !job.title.empty()        ? job.title
                    : !job.list_title.empty() ? job.list_title
                                              : "ChatGPT export conversation";
    request.source_url = "ChatGPT export ZIP: " + path_to_utf8(job.zip_path.filename());
    request.final_url = "conversation_index=" + std::to_string(job.index);
    request.languages = "eng+ces";
    request.max_images = kMaxPictures;
    return request;
}

void record_in_manifest(const PictureOcrJob& job, const std::string& status,
                        const ocr::OcrArchiveResult& result) {
    const fs::path manifest = job.folder / "manifest.json";
    std::error_code error;
    if (!fs::exists(manifest, error)) return;
    try {
        Json record = Json::object();
        record["enabled"] = true;
        record["status"] = status;
        record["image_candidates"] = result.image_candidates;
        record["images_processed"] = result.images_processed;
        record["images_with_text"] = result.images_with_text;
        record["engine_available"] = result.engine_available;
        record["languages_requested"] = result.languages_requested;
        add_ocr_to_manifest(manifest, record);
    } catch (const std::exception& failure) {
        job.log.line(std::string("Could not update OCR manifest section: ") + failure.what());
    }
}

}  // namespace

std::string safe_output_name(std::string_view value, std::string_view fallback) {
    const std::u32string input = text::to_u32(text::trim(value));
    std::u32string cleaned;
    // A run of unsafe characters gives one underscore: "a/:b" becomes "a_b". An underscore already
    // in the title is kept besides, so "a_/b" becomes "a__b".
    for (std::size_t i = 0; i < input.size();) {
        if (safe_char(input[i])) {
            cleaned.push_back(input[i++]);
            continue;
        }
        cleaned.push_back(U'_');
        while (i < input.size() && !safe_char(input[i])) ++i;
    }
    // Only the blank is white space that survives cleaning, so runs of blanks fold.
    std::u32string folded;
    for (const char32_t c : cleaned)
        if (!(c == U' ' && !folded.empty() && folded.back() == U' ')) folded.push_back(c);
    // Trimming before the cut keeps edge characters from using up the 90 places. The second trim,
    // on the right only, removes a blank, dot or underscore that the cut has left at the end.
    folded = strip_edges(folded, true);
    if (folded.size() > kTitleNameLimit) folded.resize(kTitleNameLimit);
    folded = strip_edges(folded, false);
    return folded.empty() ? std::string(fallback) : text::to_utf8(folded);
}

std::string single_export_folder_name(const std::string& archive_title, const std::string& list_title,
                                      long long index, const std::string& stamp) {
    // The index is padded to three digits: 7 gives "007", while 1234 stays as it is.
    std::string digits = std::to_string(index);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    const std::string name = !archive_title.empty() ? archive_title
                             : !list_title.empty()  ? list_title
                                                    : "conversation_" + digits;
    return "chatgpt_zip_" + stamp + "_" + safe_output_name(name);
}

fs::path create_single_export_folder(const fs::path& parent, const std::string& name) {
    // safe_output_name bounds characters, not bytes: 90 characters of three bytes each already
    // take 270. The name is therefore cut again by bytes, to 255 - 4 = 251, which leaves room for
    // a suffix up to "_999".
    const std::string base = text::fit_bytes(name, kMaxFolderNameBytes - kCollisionSuffixBytes);
    const auto path_of = [&](int n) {
        return parent / path_from_utf8(n == 1 ? base : base + "_" + std::to_string(n));
    };
    // The number that create_fresh_folder returns goes through path_of once more to give the path
    // of the folder made. Number 1 stands for the name without a suffix.
    return path_of(create_fresh_folder(parent, path_of, kMaxFolderAttempts));
}

std::vector<fs::path> ocr_image_files(const fs::path& images) {
    std::vector<fs::path> files;
    for (auto& path : ocr::collect_image_paths({images}, {}))
        if (!text::ends_with_ci(path_to_utf8(path.filename()), ".docx.png")) files.push_back(std::move(path));
    return files;
}

void add_ocr_to_manifest(const fs::path& manifest_path, const Json& ocr_record) {
    Json manifest = parse_json(read_file(manifest_path));
    if (!manifest.is_object()) throw std::runtime_error("manifest.json does not hold a JSON object.");
    // A missing `outputs`, or one of another type, is replaced by an empty object so that the key
    // can be set below.
    if (!manifest.contains("outputs") || !manifest["outputs"].is_object())
        manifest["outputs"] = Json::object();
    // Erasing before assigning puts the key last again when OCR is repeated; assigning to an
    // existing key would leave it in its old place.
    manifest["outputs"].erase("ocr");
    manifest["outputs"]["ocr"] = app::kArchiveOcr;
    manifest.erase("ocr");
    manifest["ocr"] = ocr_record;
    // The file is written once, after all changes in memory, so a manifest that fails to parse is
    // left as it was.
    write_file_atomic(manifest_path, dump_json(manifest, 2));
}

std::string ocr_exported_pictures(const PictureOcrJob& job) {
    job.check_stop();
    job.log.line("Starting OCR for images imported from ChatGPT ZIP...");
    ocr::OcrArchiveResult result;
    // Building the request is inside the try block too, so a failure while listing the pictures
    // also ends as "error".
    try {
        result = ocr::save_ocr_archive(ocr_request(job));
    } catch (const std::exception& failure) {
        job.log.line(std::string("OCR failed for ChatGPT ZIP images: ") + failure.what());
        return "error";
    }
    // A stop at this point leaves the manifest without the new record, although the OCR step has
    // already run.
    job.check_stop();
    std::string status(ocr::to_text(result.status));
    job.log.line("OCR finished: status=" + status + ", images=" + std::to_string(result.image_candidates) +
                 ", with_text=" + std::to_string(result.images_with_text));
    record_in_manifest(job, status, result);
    return status;
}

}  // namespace tkv::chatgpt
