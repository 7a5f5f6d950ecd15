#include "support/base/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv {
namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) {
    return std::strerror(err);
}

// Writes all of `content` to `fd`; false on any short or failed write.
bool write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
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

void write_file_atomic(const fs::path& path, std::string_view content) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    create_folders(folder);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const fs::path temp = folder / ("." + path.filename().string().substr(0, 200) + "." +
                                    std::to_string(rng() % 1000000000) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError("Could not write the file " + path.string() + " (" + errno_text(errno) + ").");
    const bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temp.c_str());
        throw FileError("Could not write the file " + path.string() + " (" + errno_text(ok ? errno : err) +
                        ").");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int rename_err = errno;
        ::unlink(temp.c_str());
        throw FileError("Could not write the file " + path.string() + " (" + errno_text(rename_err) + ").");
    }
}

void write_text_file_atomic(const fs::path& path, std::string_view text) {
    write_file_atomic(path, text::without_terminal_controls(text));
}

void append_file_durable(const fs::path& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError("Could not write the file " + path.string() + " (" + errno_text(errno) + ").");
    const off_t before = ::lseek(fd, 0, SEEK_END);
    const bool ok = before >= 0 && write_all(fd, content) && ::fsync(fd) == 0;
    const int err = errno;
    if (!ok && before >= 0 && ::ftruncate(fd, before) == 0) ::fsync(fd);
    if (::close(fd) != 0 || !ok)
        throw FileError("Could not write the file " + path.string() + " (" + errno_text(ok ? errno : err) +
                        ").");
}

std::uintmax_t file_size_bytes(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return 0;
    if (!fs::is_regular_file(status)) return 0;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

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

fs::path expand_user(const fs::path& path) {
    const std::string s = path.string();
    if (s.empty() || s[0] != '~') return path;
    if (s.size() > 1 && s[1] != '/') return path;  // "~user" is left alone
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    return s.size() <= 2 ? fs::path(home) : fs::path(home) / s.substr(2);
}

void create_folders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError("Could not create the folder " + folder.string() + " (" + ec.message() + ").");
}

fs::path path_from_utf8(std::string_view text) {
    return fs::path(std::string(text));
}
std::string path_to_utf8(const fs::path& path) {
    return path.string();
}

}  // namespace tkv
