#pragma once
// Whole-file reading and writing, atomic replacement, and path containment.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tkv {

/// Reads the whole file. Throws FileError naming the file.
std::string read_file(const std::filesystem::path& path);

/// Replaces `path` in one step: a reader sees the old content or the new, never a
/// part. Creates missing parent folders. Throws FileError and leaves the old file as it was.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

/// Adds `content` at the end of `path` (created when missing) and waits until it
/// is on disk. A write that fails cuts the file back to its old length where it
/// can, so that what stood before stays whole. Throws FileError naming the file.
void append_file_durable(const std::filesystem::path& path, std::string_view content);

/// Size that the file system reports, 0 when nothing exists at the path.
std::uintmax_t file_size_bytes(const std::filesystem::path& path);

/// True when `candidate`, resolved (links followed, ".." removed), lies inside
/// `folder` resolved, compared by path components. A missing tail is resolved lexically.
bool is_within(const std::filesystem::path& folder, const std::filesystem::path& candidate);

/// Expands a leading "~" or "~/" to the home folder; other paths are returned unchanged.
std::filesystem::path expand_user(const std::filesystem::path& path);

/// Creates the folder and its parents. Throws FileError with a sentence naming it.
void create_folders(const std::filesystem::path& folder);

/// Creates a folder that did not exist: `path_of(1)`, else `path_of(2)`, and so on up
/// to `max_attempts`, each one mkdir, so that of two runs racing for a name exactly one
/// gets it. Creates `parent` first. Returns the attempt that was created. Throws
/// FileError naming the folder when one cannot be made or every name is taken.
int create_fresh_folder(const std::filesystem::path& parent,
                        const std::function<std::filesystem::path(int attempt)>& path_of, int max_attempts);

/// A UTF-8 path from text, and back (paths here are always UTF-8).
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace tkv
