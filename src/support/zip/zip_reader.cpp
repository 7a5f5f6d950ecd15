/*
 * Reads members of a ZIP archive through one libzip handle, which the constructor opens and the
 * destructor discards. Each read looks the member up by name, opens it and pulls decompressed
 * bytes in chunks until libzip reports 0. The chunks are gathered in a string, written to a file,
 * or handed on through a stream buffer. Failures become FileErrors that name the member and the
 * archive.
 */
#include "support/zip/zip_reader.hpp"

#include <zip.h>

#include <array>
#include <streambuf>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::zip {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const {
        if (file != nullptr) zip_fclose(file);
    }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

std::string member_error(const std::filesystem::path& zip_path, const std::string& member, const char* why) {
    return "The member " + member + " of the ZIP file " + path_to_utf8(zip_path) + " could not be read (" +
           why + ").";
}

ZipFile open_member(::zip* archive, const std::filesystem::path& zip_path, const std::string& member) {
    const zip_int64_t index = zip_name_locate(archive, member.c_str(), 0);
    // A lookup that finds nothing gives a negative index, which must be caught before the cast to
    // unsigned.
    if (index < 0) throw FileError(member_error(zip_path, member, "no such member"));
    ZipFile file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file) throw FileError(member_error(zip_path, member, zip_strerror(archive)));
    return file;
}

// Reads a member in chunks for a parser that takes a stream.
class MemberBuffer : public std::streambuf {
  public:
    MemberBuffer(ZipFile file, std::filesystem::path zip_path, std::string member)
        : file_(std::move(file)), zip_path_(std::move(zip_path)), member_(std::move(member)) {}

  protected:
    // Called when the current chunk is used up. A member of 100000 bytes can arrive as 65536
    // bytes, then 34464, then 0 for the end. The get area covers only the bytes just read, so old
    // data behind a short chunk is never seen.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const zip_int64_t got = zip_fread(file_.get(), buffer_.data(), buffer_.size());
        if (got < 0) throw FileError(member_error(zip_path_, member_, zip_file_strerror(file_.get())));
        if (got == 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

  private:
    ZipFile file_;
    std::filesystem::path zip_path_;
    std::string member_;
    std::array<char, kChunkBytes> buffer_{};
};

class MemberStream : public std::istream {
  public:
    // The base class is built before buffer_, so it starts without a buffer, which sets badbit.
    // Attaching the buffer with rdbuf() clears that state, and only then may exceptions() be
    // called: with badbit still set it would throw at once.
    explicit MemberStream(std::unique_ptr<MemberBuffer> buffer)
        : std::istream(nullptr), buffer_(std::move(buffer)) {
        rdbuf(buffer_.get());
        // Read errors must reach the caller as the exception the buffer throws.
        exceptions(std::ios::badbit);
    }

  private:
    std::unique_ptr<MemberBuffer> buffer_;
};

}  // namespace

ZipReader::ZipReader(const std::filesystem::path& path) : path_(path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
        zip_error_t details;
        // There is no archive to ask for an error text after a failed open, so the code is
        // expanded into a zip_error_t. The text is copied into a string before zip_error_fini
        // frees it.
        zip_error_init_with_code(&details, error);
        const std::string why = zip_error_strerror(&details);
        zip_error_fini(&details);
        throw FileError("The file " + path_to_utf8(path) + " could not be opened as a ZIP archive (" + why +
                        ").");
    }
}

ZipReader::~ZipReader() {
    // The archive is read-only, so it is discarded, which closes it without writing anything back.
    if (archive_ != nullptr) zip_discard(archive_);
}

std::vector<std::string> ZipReader::names() const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    std::vector<std::string> out;
    // A negative count reserves nothing and also skips the loop, giving an empty list.
    out.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        // An entry whose name libzip cannot supply is skipped, so the list can be shorter than the
        // count.
        if (name != nullptr) out.emplace_back(name);
    }
    return out;
}

bool ZipReader::has(const std::string& member) const {
    return zip_name_locate(archive_, member.c_str(), 0) >= 0;
}

std::string ZipReader::read(const std::string& member) const {
    ZipFile file = open_member(archive_, path_, member);
    std::string out;
    std::array<char, kChunkBytes> chunk{};
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
        if (got < 0) throw FileError(member_error(path_, member, zip_file_strerror(file.get())));
        // Reading on until 0 matters: libzip checks the member's checksum at its end, so damage
        // may show only in that last call.
        if (got == 0) break;
        out.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return out;
}

void ZipReader::copy_to(const std::string& member, const std::filesystem::path& target) const {
    // The member is opened before the writer is created, so a missing member throws before any
    // output is begun.
    ZipFile file = open_member(archive_, path_, member);
    // Under a temporary name until whole: a full disk or a kill never leaves a cut-off
    // picture under the name the archive links to.
    AtomicFileWriter out(target);
    std::array<char, kChunkBytes> chunk{};
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
        if (got < 0) throw FileError(member_error(path_, member, zip_file_strerror(file.get())));
        if (got == 0) break;
        out.write(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    // Reached only after the end of the member was read; a failed read or write throws first and
    // nothing is committed.
    out.commit();
}

std::unique_ptr<std::istream> ZipReader::open_stream(const std::string& member) const {
    // A missing member throws here, not at the first read. The stream goes on reading through this
    // reader's archive handle, so the ZipReader must outlive it.
    ZipFile file = open_member(archive_, path_, member);
    return std::make_unique<MemberStream>(std::make_unique<MemberBuffer>(std::move(file), path_, member));
}

}  // namespace tkv::zip
