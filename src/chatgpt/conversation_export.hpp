#pragma once
// Exporting one conversation of an export ZIP into a folder: its assets, the
// requested renderings and manifest.json, which is written last.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chatgpt/export_zip.hpp"
#include "chatgpt/records.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::chatgpt {

/// Which conversation to export and which files to write. The first selector given
/// decides: index, then identifier, then a piece of the title.
struct ExportOptions {
    std::optional<long long> conversation_index;
    std::string conversation_id;
    std::string title_contains;
    bool include_hidden = false;
    bool create_html = true;
    bool create_markdown = true;
    bool create_docx = true;
    bool create_pdf = true;
    /// Receives a warning naming the kinds of content that were left out, once per conversation.
    Log log;
};

/// Picks one conversation while the conversation file streams past, keeping only
/// what the choice needs.
class ConversationSelector {
  public:
    explicit ConversationSelector(const ExportOptions& options) : options_(options) {}
    /// Offers the conversation at `index`, in file order.
    void offer(std::size_t index, const Json& conversation);
    /// The chosen index and conversation. Throws UserError with the selection sentence
    /// ("Conversation index 7 is outside 0..4.", "Conversation ID not found: ...", ...).
    std::pair<std::size_t, Json> result() &&;

  private:
    const ExportOptions& options_;
    std::size_t count_ = 0;
    std::optional<std::pair<std::size_t, Json>> chosen_;
    std::vector<std::pair<std::size_t, std::string>> title_matches_;
};

/// Exports the chosen conversation of the ZIP into `output_dir` (created when missing)
/// and returns its record. The folder is not touched until the conversation file has
/// been read and the conversation chosen, so a failure up to then changes nothing;
/// from then on an old manifest.json is removed first, so a failed export never looks
/// finished. Every error passes unchanged; files written so far stay.
ChatGPTConversation export_conversation(const std::filesystem::path& zip_path,
                                        const std::filesystem::path& output_dir,
                                        const ExportOptions& options = {});

/// The export of one raw conversation with the ZIP already open and its member names
/// taken; the selectors of `options` are not used. For callers that export many.
ChatGPTConversation export_raw_conversation(const ExportZip& zip, const std::vector<std::string>& zip_names,
                                            const std::filesystem::path& zip_path,
                                            const std::filesystem::path& output_dir, const Json& raw,
                                            std::size_t index, const ExportOptions& options);

/// The manifest of an exported conversation as written to manifest.json; `outputs`
/// lists the renderings that exist in `output_dir`.
Json build_manifest(const ChatGPTConversation& conv, const std::filesystem::path& output_dir,
                    const std::filesystem::path& zip_path);

}  // namespace tkv::chatgpt
