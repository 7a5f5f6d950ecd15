/*
 * Turns the list of an archive's outputs into pass or warn items and prints them.
 * verify_archive_outputs sends each listed entry through check_entry and then adds three items
 * about the screenshots; to_json and print_archive_output_check work from the finished record and
 * look nothing up again. The overall status is computed from the items whenever it is asked for,
 * so it cannot disagree with them. A failed check becomes an item, while an error in reading the
 * file system is thrown.
 */
#include "export/stage/integrity_check.hpp"

#include <algorithm>

#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::stage {
namespace fs = std::filesystem;
namespace {

// Labels whose missing path is no fault: the run may have no effective settings to record.
constexpr std::string_view kOptionalLabels[] = {"effective_settings"};
constexpr std::size_t kMissingScreenshotsNamed = 5;

bool is_optional(std::string_view label) {
    return std::find(std::begin(kOptionalLabels), std::end(kOptionalLabels), label) !=
           std::end(kOptionalLabels);
}

// Existence that does not follow a failure other than "not there" into a false answer.
bool exists_at(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing path may be reported through `ec` too, so those two codes go on to the normal
    // answer. Anything else, such as refused access, throws instead of being listed as a missing
    // file.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw fs::filesystem_error("Could not inspect an archive file", path, ec);
    return fs::exists(status);
}

IntegrityItem check_entry(const OutputFiles::Entry& entry) {
    if (!entry.path) {
        const bool optional = is_optional(entry.label);
        return {entry.label, optional, optional ? "optional / not configured" : "missing path"};
    }
    const fs::path& path = *entry.path;
    const std::string name = path_to_utf8(path.filename());
    if (!exists_at(path)) return {entry.label, false, "missing: " + path_to_utf8(path)};
    // An empty file warns although it exists: "notes.txt" with 0 bytes gives the detail "notes.txt
    // (0 bytes)".
    if (fs::is_regular_file(path)) {
        const std::uintmax_t size = fs::file_size(path);
        return {entry.label, size > 0, name + " (" + std::to_string(size) + " bytes)"};
    }
    if (fs::is_directory(path)) return {entry.label, true, name + " directory"};
    return {entry.label, false, name + " exists but is not a file or directory"};
}

}  // namespace

bool IntegrityCheck::ok() const {
    // True for a record without items.
    return std::all_of(checks.begin(), checks.end(), [](const IntegrityItem& item) { return item.ok; });
}

Json to_json(const IntegrityCheck& check) {
    Json items = Json::array();
    for (const auto& item : check.checks)
        items.push_back({{"label", item.label}, {"ok", item.ok}, {"detail", item.detail}});
    return {{"status", check.status()}, {"ok", check.ok()}, {"checks", std::move(items)}};
}

IntegrityCheck verify_archive_outputs(const OutputFiles& output_files,
                                      const std::vector<fs::path>& image_paths, const fs::path& session_dir) {
    IntegrityCheck check;
    for (const auto& entry : output_files) check.checks.push_back(check_entry(entry));

    const fs::path pages_dir = session_dir / "visual_pages";
    check.checks.push_back(
        {"visual_pages_dir", exists_at(pages_dir) && fs::is_directory(pages_dir), path_to_utf8(pages_dir)});
    check.checks.push_back(
        {"visual_pages_count", !image_paths.empty(), std::to_string(image_paths.size()) + " page image(s)"});
    // The lookup stands first in the condition, so images after the fifth missing one are still
    // inspected and an access error there still throws. With 8 missing, five are named. Without
    // images this item passes; visual_pages_count is the one that warns.
    std::vector<std::string> missing;
    for (const fs::path& image : image_paths)
        if (!exists_at(image) && missing.size() < kMissingScreenshotsNamed)
            missing.push_back(path_to_utf8(image));
    check.checks.push_back({"visual_page_files", missing.empty(),
                            missing.empty() ? "all image files exist" : text::join(missing, "; ")});
    return check;
}

void print_archive_output_check(const IntegrityCheck& check, const Log& log) {
    log.line("");
    log.line("[CHECK] Archive output integrity:");
    log.line("  STATUS: " + check.status());
    for (const auto& item : check.checks)
        log.line(std::string("  [") + (item.ok ? "OK" : "WARN") + "] " + item.label + ": " + item.detail);
}

}  // namespace tkv::stage
