#pragma once
// A ZIP archive opened for reading: member names, whole-member reads, members
// streamed to a file or to a reader, all through libzip. Closed when destroyed.
#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace tkv::zip {

class ZipReader {
  public:
    /// Opens the ZIP. Throws FileError with a sentence naming the file when it is missing,
    /// unreadable or not a ZIP archive.
    explicit ZipReader(const std::filesystem::path& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    /// Every member name, in the order the ZIP lists them (folder entries end with "/").
    std::vector<std::string> names() const;
    /// True when a member has exactly this name (case-sensitive, folder part included).
    bool has(const std::string& member) const;
    /// The member's decompressed bytes. Throws FileError when it is missing or damaged.
    std::string read(const std::string& member) const;
    /// Copies the member's bytes to `target` in chunks, replacing a file of that name.
    /// Throws FileError when the member cannot be read or the file cannot be written.
    void copy_to(const std::string& member, const std::filesystem::path& target) const;
    /// A stream of the member's decompressed bytes, read in chunks; a read error
    /// surfaces as a FileError thrown from the stream's reads.
    std::unique_ptr<std::istream> open_stream(const std::string& member) const;

  private:
    std::filesystem::path path_;
    ::zip* archive_ = nullptr;
};

}  // namespace tkv::zip
