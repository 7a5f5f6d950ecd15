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
/// part. Creates missing parent folders. Throws WriteError and leaves the old file as it was.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);
/// write_file_atomic of a text file that a person may print in a terminal: its
/// terminal controls are left out (text::without_terminal_controls), so no escape
/// sequence of a page's text can rewrite the screen or the terminal's title.
void write_text_file_atomic(const std::filesystem::path& path, std::string_view text);
/// Copies the file `from` to `to` as write_file_atomic writes, a piece at a time (a
/// companion file may be large). Throws FileError when `from` cannot be read and
/// WriteError when `to` cannot be written; `to` is then as it was.
void copy_file_atomic(const std::filesystem::path& from, const std::filesystem::path& to);

/// A file written under a temporary name beside its destination and put in its place
/// by commit(). Every write, the flush to disk, the close and the size written are
/// checked before the rename, so a full disk or an I/O error throws WriteError and
/// leaves whatever stood at the destination as it was; no cut-off file ever takes its
/// name. Destroyed without a commit, the temporary file is removed. One thread only.
class AtomicFileWriter {
  public:
    /// Creates the destination's missing folders and the temporary file. Throws WriteError.
    explicit AtomicFileWriter(std::filesystem::path path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Appends `bytes`. Throws WriteError naming the destination.
    void write(std::string_view bytes);
    /// Puts the file in place; later writes are refused. Throws WriteError.
    void commit();

  private:
    [[noreturn]] void fail(int err);
    void discard() noexcept;

    std::filesystem::path path_;
    std::filesystem::path temp_;
    int fd_ = -1;
    std::uintmax_t written_ = 0;
};

/// True for a name that AtomicFileWriter gives its temporary files (".NAME.DIGITS.tmp").
bool is_atomic_temporary_name(std::string_view file_name);

/// Removes the temporary files that a killed AtomicFileWriter left directly in
/// `folder`, and nothing else; returns how many went. A missing folder has none.
std::size_t remove_stale_temporary_files(const std::filesystem::path& folder);

/// Adds `content` at the end of `path` (created when missing) and waits until it
/// is on disk. A write that fails cuts the file back to its old length where it
/// can, so that what stood before stays whole. Throws WriteError naming the file.
void append_file_durable(const std::filesystem::path& path, std::string_view content);

/// Size that the file system reports, 0 when nothing exists at the path.
std::uintmax_t file_size_bytes(const std::filesystem::path& path);

/// True when `candidate`, resolved (links followed, ".." removed), lies inside
/// `folder` resolved, compared by path components. A missing tail is resolved lexically.
bool is_within(const std::filesystem::path& folder, const std::filesystem::path& candidate);

/// Creates the folder and its parents. Throws WriteError with a sentence naming it.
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
