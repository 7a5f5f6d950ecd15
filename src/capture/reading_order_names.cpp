#include "capture/reading_order_names.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::capture {
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kFinalPrefix = "page_";
// The names the files carry while the record names neither the old nor the final
// ones; they never start with "page_", so nothing counts them as screens.
constexpr std::string_view kStagingPrefix = "renumber_";

fs::path numbered(const fs::path& image, std::string_view prefix, std::size_t index) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04zu", index + 1);
    return image.parent_path() / (std::string(prefix) + digits + image.extension().string());
}

[[noreturn]] void fail(const fs::path& file, const std::error_code& ec) {
    throw FileError("The screenshot " + path_to_utf8(file) + " could not be renamed (" + ec.message() + ").");
}

void remove_file(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) fail(file, ec);
}

// Makes `target` a second name of `source`, replacing whatever had that name.
void link_as(const fs::path& source, const fs::path& target) {
    remove_file(target);
    std::error_code ec;
    fs::create_hard_link(source, target, ec);
    if (!ec) return;
    // A file system without hard links: a copy keeps the order of the steps.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) fail(target, ec);
}

void remove_staging_files(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(kStagingPrefix, 0) == 0) left.push_back(entry.path());
    for (const fs::path& file : left) remove_file(file);
}
}  // namespace

std::vector<fs::path> number_in_reading_order(const std::vector<fs::path>& images,
                                              const ScreenshotRecordWriter& write_record) {
    if (images.empty()) return images;
    std::vector<fs::path> finals, staging;
    for (std::size_t i = 0; i < images.size(); ++i) {
        finals.push_back(numbered(images[i], kFinalPrefix, i));
        staging.push_back(numbered(images[i], kStagingPrefix, i));
    }
    // The record names the old names, the staging names or the final names, never
    // a mix: each set replaces the one before in a single record write.
    if (images != finals) {
        if (images != staging) {
            for (std::size_t i = 0; i < images.size(); ++i) link_as(images[i], staging[i]);
            write_record(staging);
            // An old name that no final name replaces would be a stray screen.
            for (const fs::path& old : images)
                if (std::find(finals.begin(), finals.end(), old) == finals.end()) remove_file(old);
        }
        for (std::size_t i = 0; i < images.size(); ++i) link_as(staging[i], finals[i]);
        write_record(finals);
    }
    remove_staging_files(images.front().parent_path());
    return finals;
}

}  // namespace tkv::capture
