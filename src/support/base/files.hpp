#pragma once
// Whole-file reading and writing, atomic replacement, and path containment.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tkv {

/// Reads the whole file. Throws FileError naming the file.
std::string read_file(const std::filesystem::path& path);

/// Replaces `path` in one step: a reader sees the old content or the new, never a
/// part. Creates missing parent folders. Throws FileError and leaves the old file as it was.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);
/// write_file_atomic of a text file that a person may print in a terminal: its
/// terminal controls are left out (text::without_terminal_controls), so no escape
/// sequence of a page's text can rewrite the screen or the terminal's title.
void write_text_file_atomic(const std::filesystem::path& path, std::string_view text);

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

/// A UTF-8 path from text, and back (paths here are always UTF-8).
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace tkv
