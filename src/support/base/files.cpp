/*
 * Replaces a file by writing a temporary sibling, flushing and checking it, and renaming it over
 * the destination; the one-call writers and the copy all go through AtomicFileWriter's write() and
 * commit(). Appending works on the file itself and cuts it back after a failure. System call
 * failures become WriteError or FileError with the errno text, so errno is saved before any
 * cleanup call can change it. The rest are helpers for folders, sizes, containment and leftover
 * temporary files.
 */
#include "support/base/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv {
namespace fs = std::filesystem;

namespace {

// The temporary name keeps this much of the destination's name, so that it stays
// within the 255 bytes of a file name.
constexpr std::size_t kTempStemBytes = 200;
// At most nine digits, so the longest temporary name has 1 + 200 + 1 + 9 + 4 = 215 bytes.
constexpr std::uint64_t kTempNumbers = 1000000000;
constexpr std::string_view kTempSuffix = ".tmp";
// Fresh temporary names tried before a write gives up.
constexpr int kTemporaryNameAttempts = 100;

std::string errno_text(int err) {
    return std::strerror(err);
}

// Writes all of `content` to `fd`; false on any short or failed write.
bool write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was taken: the same rest is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // nothing taken and no reason given: the device is full
            errno = ENOSPC;
            return false;
        }
        // A write may take only part: after 30 of 50 bytes the next round offers the last 20.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("Could not read the file " + path.string() + " (" + errno_text(errno) + ").");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError("Could not read the file " + path.string() + ".");
    return content;
}

AtomicFileWriter::AtomicFileWriter(fs::path path) : path_(std::move(path)) {
    // The temporary file lies in the destination's own folder, because rename cannot cross file
    // systems. A bare file name has no parent path and means the current folder.
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    create_folders(folder);
    // Created exclusively under a fresh name, with the permissions of any new file of
    // the user (the umask applies): it becomes the file itself, which others may read.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd_ < 0; ++attempt) {
        temp_ = folder / ("." + path_.filename().string().substr(0, kTempStemBytes) + "." +
                          std::to_string(rng() % kTempNumbers) + std::string(kTempSuffix));
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another draw; an error such as a missing permission ends the
        // loop with errno intact for fail().
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

// An open fd_ means that the temporary file still has to be removed. Resetting it makes a second
// call do nothing, so the destructor may follow fail() or commit().
void AtomicFileWriter::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
}

// Takes the error as a value because the close and unlink in discard() may overwrite errno. The
// message names the destination, since the temporary name means nothing to the user.
void AtomicFileWriter::fail(int err) {
    discard();
    throw WriteError("Could not write the file " + path_.string() + " (" + errno_text(err) + ").");
}

void AtomicFileWriter::write(std::string_view bytes) {
    // fd_ is -1 after a commit or a failure, so a late write ends here.
    if (fd_ < 0) fail(EBADF);
    if (!write_all(fd_, bytes)) fail(errno);
    written_ += bytes.size();
}

void AtomicFileWriter::commit() {
    if (fd_ < 0) fail(EBADF);
    // A file system may accept a write and refuse the blocks at the flush or the close.
    if (::fsync(fd_) != 0) fail(errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail(errno);
    // The size on disk must equal the bytes handed to write(), or the file is not allowed to take
    // the destination's name.
    if (static_cast<std::uintmax_t>(info.st_size) != written_) fail(EIO);
    // fd_ is given up before the close, so that no later path closes the same number twice. From
    // here on discard() does nothing, which is why both failure branches below unlink the
    // temporary file themselves, after saving errno.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        fail(err);
    }
    // The step that makes the new content visible; it replaces an existing file in one move, so it
    // has to come after the flush and all checks.
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        fail(err);
    }
}

bool is_atomic_temporary_name(std::string_view name) {
    if (name.size() < 3 + kTempSuffix.size() || name.front() != '.' || !name.ends_with(kTempSuffix))
        return false;
    // ".notes.txt.42.tmp" becomes ".notes.txt.42", whose last dot is followed by digits only, so
    // it matches. ".42.tmp" is refused: its last dot is the leading one, which leaves no file name
    // before the number.
    name.remove_suffix(kTempSuffix.size());
    const auto dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The name and being a regular file are the whole test, so call this while no writer is at work in
// the folder. A file that cannot be removed is skipped and not counted: increment(ec) sets ec anew
// before the loop looks at it. A folder that cannot be opened gives 0.
std::size_t remove_stale_temporary_files(const fs::path& folder) {
    std::error_code ec;
    std::size_t removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && is_atomic_temporary_name(it->path().filename().string()) &&
            fs::remove(it->path(), ec))
            ++removed;
    return removed;
}

void write_file_atomic(const fs::path& path, std::string_view content) {
    AtomicFileWriter file(path);
    file.write(content);
    file.commit();
}

void write_text_file_atomic(const fs::path& path, std::string_view text) {
    write_file_atomic(path, text::without_terminal_controls(text));
}

void copy_file_atomic(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw FileError("Could not read the file " + from.string() + " (" + errno_text(errno) + ").");
    AtomicFileWriter out(to);
    std::array<char, 1 << 16> chunk{};
    while (in) {
        in.read(chunk.data(), chunk.size());
        // The last read usually comes up short and ends the loop, yet its bytes still count;
        // gcount() tells how many there are.
        out.write(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    // Must precede the commit: thrown here, the error lets the destructor drop the partial copy
    // and leaves the destination alone.
    if (in.bad()) throw FileError("Could not read the file " + from.string() + ".");
    out.commit();
}

void append_file_durable(const fs::path& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw WriteError("Could not write the file " + path.string() + " (" + errno_text(errno) + ").");
    // The old length, to which a failed append is cut back: if 30 of 50 bytes reach a file of 100,
    // it returns to 100.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    const bool ok = before >= 0 && write_all(fd, content) && ::fsync(fd) == 0;
    const int err = errno;
    // The second fsync puts the cut itself on disk. err was saved above because these calls may
    // change errno.
    if (!ok && before >= 0 && ::ftruncate(fd, before) == 0) ::fsync(fd);
    // The close runs in either case, so the descriptor is not leaked. Its errno is reported only
    // when everything before it went well.
    if (::close(fd) != 0 || !ok)
        throw WriteError("Could not write the file " + path.string() + " (" + errno_text(ok ? errno : err) +
                         ").");
}

// Folders, devices and failed queries also give 0, so 0 alone does not tell an empty file from a
// missing one.
std::uintmax_t file_size_bytes(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return 0;
    if (!fs::is_regular_file(status)) return 0;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Comparing whole components keeps "/a/bc" out of "/a/b", which a text prefix test would let in.
// The folder counts as within itself, and a path that cannot be resolved counts as outside.
bool is_within(const fs::path& folder, const fs::path& candidate) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(candidate), ec);
    if (ec) return false;
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty()) continue;  // trailing separator
        if (t == target.end() || *b != *t) return false;
    }
    return true;
}

void create_folders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A folder that already exists sets no error, so repeated calls are fine.
    if (ec) throw WriteError("Could not create the folder " + folder.string() + " (" + ec.message() + ").");
}

// Only a taken name leads to the next attempt; a real error throws at once. path_of must give a
// different path for each attempt, or the loop keeps meeting the same taken name.
int create_fresh_folder(const fs::path& parent, const std::function<fs::path(int attempt)>& path_of,
                        int max_attempts) {
    create_folders(parent);
    for (int attempt = 1; attempt <= max_attempts; ++attempt) {
        const fs::path folder = path_of(attempt);
        std::error_code ec;
        // create_directory is false for a folder that exists: the name is taken.
        if (fs::create_directory(folder, ec)) return attempt;
        if (ec)
            throw FileError("Could not create the folder " + path_to_utf8(folder) + " (" + ec.message() +
                            ").");
    }
    throw FileError("Could not find a free folder name for " + path_to_utf8(path_of(1)) + ".");
}

fs::path path_from_utf8(std::string_view text) {
    return fs::path(std::string(text));
}
std::string path_to_utf8(const fs::path& path) {
    return path.string();
}

}  // namespace tkv
