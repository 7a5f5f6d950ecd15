#pragma once
// Screenshot file names in reading order. An upward capture numbers its screens as
// it shoots them, bottom first; once it has finished, its files are renamed so that
// page_0001 is the top of the content, like the PDF, the records and the exports.
#include <filesystem>
#include <functional>
#include <vector>

namespace tkv::capture {

/// Replaces, in one step, every record that names the screenshots with one naming
/// `images` (reading order). It may throw; the renaming then stops there.
using ScreenshotRecordWriter = std::function<void(const std::vector<std::filesystem::path>& images)>;

/// Gives `images` (reading order, directly inside one folder) the names page_0001,
/// page_0002, ... in that order, each keeping its extension, and returns the new
/// paths. Files are renamed through hard links (a copy where the file system has
/// none): new links first, then the record, then the old names go, so a kill or a
/// failure at any moment leaves a record whose files all exist, and calling this
/// again on what that record names finishes the work. Files named in reading order
/// already are left alone; staging names left by an earlier interrupted call are
/// removed. Throws FileError naming the file that could not be linked or removed.
std::vector<std::filesystem::path> number_in_reading_order(const std::vector<std::filesystem::path>& images,
                                                           const ScreenshotRecordWriter& write_record);

}  // namespace tkv::capture
