#include "app/archive_names.hpp"

#include <algorithm>

#include "app/release_notes.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"
#include "support/base/url.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHostMaxBytes = 64;
constexpr std::size_t kStampMaxChars = 32;
// Room for "_" and any attempt number an int can hold.
constexpr std::size_t kAttemptReserveBytes = 11;
// A run of this many folders in one second means something else is wrong.
constexpr int kMaxAttempts = 10000;

bool keeps(char32_t cp) {
    return text::is_word(cp) || cp == U'-' || cp == U'.' || cp == U' ';
}

}  // namespace

std::string safe_filename(std::string_view input, std::size_t max_len) {
    const std::u32string cps = text::to_u32(text::trim(input));
    std::u32string kept;
    kept.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size();) {
        if (keeps(cps[i])) {
            kept.push_back(cps[i++]);
            continue;
        }
        while (i < cps.size() && !keeps(cps[i])) ++i;
        kept.push_back(U'_');
    }
    std::u32string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size();) {
        if (!text::is_space(kept[i])) {
            out.push_back(kept[i++]);
            continue;
        }
        while (i < kept.size() && text::is_space(kept[i])) ++i;
        out.push_back(U'_');
    }
    if (out.size() > max_len) out.resize(max_len);
    return out.empty() ? std::string("archive") : text::to_utf8(out);
}

std::string format_capture_stamp(std::chrono::system_clock::time_point when) {
    return format_local_time(when, "%Y%m%d_%H%M%S");
}

fs::path ArchiveNames::technical_file(std::string_view suffix) const {
    return technical_dir() / (base_name + std::string(suffix));
}

fs::path ArchiveNames::release_notes_path() const {
    return technical_dir() / release_notes_file_name();
}

ArchiveNames build_archive_names(const fs::path& output_root, std::string_view page_url,
                                 std::string_view title, std::string_view stamp, int attempt) {
    const std::string safe_stamp = safe_filename(stamp, kStampMaxChars);
    const std::string host =
        text::fit_bytes(safe_filename(url::host_of(page_url), kHostMaxChars), kHostMaxBytes);
    // The title takes what is left of 255 bytes in both names, so a long title in a
    // script of multi-byte letters is cut on a code-point boundary, never overflows.
    const std::size_t fixed_base =
        kBaseNamePrefix.size() + host.size() + 1 + 1 + safe_stamp.size() + kLongestTechnicalSuffix.size();
    const std::size_t fixed_folder = safe_stamp.size() + 1 + host.size() + 1 + kAttemptReserveBytes;
    const std::size_t title_bytes = kMaxNameBytes - std::max(fixed_base, fixed_folder);
    std::string safe_title = text::fit_bytes(safe_filename(title, kTitleMaxChars), title_bytes);
    if (safe_title.empty()) safe_title = "archive";

    ArchiveNames names;
    names.folder_name = safe_stamp + "_" + host + "_" + safe_title;
    if (attempt > 1) names.folder_name += "_" + std::to_string(attempt);
    names.base_name = std::string(kBaseNamePrefix) + host + "_" + safe_title + "_" + safe_stamp;
    names.session_dir = output_root / names.folder_name;
    return names;
}

ArchiveNames create_archive_folder(const fs::path& output_root, std::string_view page_url,
                                   std::string_view title, std::string_view stamp) {
    const int attempt = create_fresh_folder(
        output_root,
        [&](int n) { return build_archive_names(output_root, page_url, title, stamp, n).session_dir; },
        kMaxAttempts);
    ArchiveNames names = build_archive_names(output_root, page_url, title, stamp, attempt);
    if (!is_within(output_root, names.session_dir))
        throw FileError("The archive folder " + names.session_dir.string() +
                        " lies outside the output folder.");
    create_folders(names.technical_dir());
    create_folders(names.visual_pages_dir());
    return names;
}

}  // namespace tkv::app
