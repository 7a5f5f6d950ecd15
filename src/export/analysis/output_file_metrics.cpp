/*
 * Measures each output path and reports it as one JSON entry per label. Inner helpers throw on
 * file system errors, and output_file_metrics turns each exception into that label's error entry,
 * so one unreadable output does not cost the others. regular_file_size stands apart and answers 0
 * instead of failing.
 */
#include "export/analysis/output_file_metrics.hpp"

#include <string>
#include <system_error>

#include "support/base/files.hpp"
#include "support/base/numbers.hpp"

namespace tkv::analysis {
namespace fs = std::filesystem;
namespace {

// `error` comes by reference and is read only after all arguments are evaluated, so a call may
// fill it in the same argument list.
std::uintmax_t checked(std::uintmax_t size, const std::error_code& error, const fs::path& path) {
    if (error) throw fs::filesystem_error("Cannot read the size", path, error);
    return size;
}

// Every regular file at any depth; linked folders are not entered, so a link
// cycle cannot loop.
std::uintmax_t folder_size(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error), end;
    if (error) throw fs::filesystem_error("Cannot list the folder", folder, error);
    for (; it != end; it.increment(error)) {
        if (error) throw fs::filesystem_error("Cannot list the folder", folder, error);
        // An entry that is no regular file, or whose type cannot be read, adds nothing; a regular
        // file whose size cannot be read fails the whole folder.
        if (!it->is_regular_file(error)) {
            error.clear();
            continue;
        }
        total += checked(it->file_size(error), error, it->path());
    }
    // A failed increment makes the iterator equal to `end`, so the loop stops before its own
    // check; without this test a partial total would pass as complete.
    if (error) throw fs::filesystem_error("Cannot list the folder", folder, error);
    return total;
}

// 1572864 bytes give 1.5; 5000 bytes round to 0, so small files show only in size_bytes.
Json size_mb(std::uintmax_t bytes) {
    return numbers::round_half_even(static_cast<double>(bytes) / kBytesPerMegabyte, 2);
}

Json examined_entry(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing path is a normal result, reported as "missing"; other errors go to the caller.
    if (error && error != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("Cannot examine", path, error);
    const bool exists = fs::exists(status);
    const bool is_file = exists && fs::is_regular_file(status);
    const bool is_folder = exists && fs::is_directory(status);
    std::uintmax_t bytes = 0;
    if (is_file) bytes = checked(fs::file_size(path, error), error, path);
    if (is_folder) bytes = folder_size(path);
    return Json{{"exists", exists},
                {"type", is_folder ? "directory"
                         : is_file ? "file"
                                   : "missing"},
                {"path", path_to_utf8(path)},
                {"size_bytes", bytes},
                {"size_mb", size_mb(bytes)}};
}

}  // namespace

std::uintmax_t regular_file_size(const fs::path& path) {
    if (path.empty()) return 0;
    std::error_code error;
    if (!fs::is_regular_file(path, error) || error) return 0;
    const std::uintmax_t size = fs::file_size(path, error);
    // On failure file_size returns the largest uintmax_t value, which must not reach a sum.
    return error ? 0 : size;
}

Json output_file_metrics(const OutputFiles& files) {
    Json out = Json::object();
    for (const OutputFiles::Entry& entry : files) {
        if (!entry.path || entry.path->empty()) {
            out[entry.label] = Json{{"exists", false}, {"path", nullptr}, {"size_bytes", 0}, {"size_mb", 0}};
            continue;
        }
        try {
            out[entry.label] = examined_entry(*entry.path);
        } catch (const std::exception& e) {
            out[entry.label] = Json{{"exists", false},
                                    {"path", path_to_utf8(*entry.path)},
                                    {"size_bytes", 0},
                                    {"size_mb", 0},
                                    {"error", e.what()}};
        }
    }
    return out;
}

}  // namespace tkv::analysis
