#pragma once
// The export ZIP opened for reading: member names, whole-member reads, members
// streamed to a file or to a reader, all through libzip. Closed when destroyed.
#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace tkv::chatgpt {

/// The member that holds the conversations, at the ZIP's root.
inline constexpr const char* kConversationsMember = "conversations.json";

/// The sentence of the file-not-found error when the ZIP has no conversation file.
inline constexpr const char* kNoConversationsMessage =
    "conversations.json was not found in this ChatGPT export ZIP.";

class ExportZip {
  public:
    /// Opens the ZIP. Throws FileError with a sentence naming the file when it is missing,
    /// unreadable or not a ZIP archive.
    explicit ExportZip(const std::filesystem::path& path);
    ~ExportZip();
    ExportZip(const ExportZip&) = delete;
    ExportZip& operator=(const ExportZip&) = delete;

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
    zip* archive_ = nullptr;
};

/// The conversation file read whole. Throws FileError (kNoConversationsMessage) when it is missing.
std::string read_conversation_text(const std::filesystem::path& zip_path);

}  // namespace tkv::chatgpt
