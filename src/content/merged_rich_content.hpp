#pragma once
// The rich content of a scroll capture, merged screen by screen: new blocks
// join the list in reading order (at the front of the list when capturing
// upward), a block seen again is joined with its new fragment, images first
// seen on a later screen are added with unique keys, and every image marker
// keeps pointing at its image record. Joined blocks stay parsed between
// screens; their HTML, text fallback and formula counts are brought up to date
// when the record is read.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/original_image_source.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"

namespace tkv::content {

class MergedFragment;

class MergedRichContent {
  public:
    /// A fresh record: status "ok", mode "empty", no blocks, no other key.
    MergedRichContent();
    /// Continues from a stored record, as a resumed capture does. Its keys and
    /// blocks are kept as they are; an empty record starts fresh.
    explicit MergedRichContent(const RichContent& restored);
    ~MergedRichContent();
    MergedRichContent(MergedRichContent&&) noexcept;
    MergedRichContent& operator=(MergedRichContent&&) noexcept;

    /// Merges one screen's record. A record that is not an object, or whose
    /// blocks are not a list, changes nothing. Errors of the HTML layer (a
    /// fragment nested too deeply) propagate; blocks merged before stay merged.
    void merge(RichContent current);

    /// Sets a top-level key other than "blocks" (capture_direction, stop_reason).
    void set(std::string_view key, Json value);

    /// Blocks and images that the last merge added, and the blocks held now.
    long long last_added_count() const;
    long long last_added_image_count() const;
    std::size_t block_count() const { return blocks_.size(); }

    /// What later merges depend on besides record(): whether the next screen's
    /// messages are still to be matched with restored ones, and which keys of
    /// this page load stand for restored blocks. An object restored from
    /// record() and given this state merges later screens as this one would.
    Json merge_state() const;
    /// Takes a merge_state() of the moment this object's record was saved; what
    /// does not fit the restored blocks is left out.
    void restore_merge_state(const Json& state);

    /// The whole record with every joined block's html, text_fallback and
    /// formula counts up to date. Valid until the next merge or set.
    const RichContent& record() const;

  private:
    struct Block;
    Block* find_target(const std::string& key);
    // Whether `seen`, a block of the resumed page, is a piece of the saved message `saved`.
    static bool continues(const Block& saved, const Json& seen);
    // On the first screen after a restore: maps the new page's messages that
    // continue the saved ones at the resume point onto them, in order.
    void align_resumed_messages(const Json& incoming_blocks, std::string_view direction);
    // Where a new block goes in the list: by its turn when it and known blocks
    // have one, else at the end (down) or after the screen's earlier new blocks (up).
    std::size_t place_of_new(const Json& block, std::string_view direction, long long added) const;
    void merge_into(Block& existing, Json& incoming, long long& added_images);
    static void bring_up_to_date(Block& block);
    void rebuild_index();

    Json fields_ = Json::object();  // the record's keys in order; "blocks" filled on reading
    std::vector<std::unique_ptr<Block>> blocks_;
    std::unordered_map<std::string, Block*> index_;
    // Messages of this page load that continue a message saved by an earlier run.
    std::unordered_map<std::string, Block*> resumed_;
    bool resume_pending_ = false;  // restored with messages; the next screen aligns them
    bool index_stale_ = false;
    mutable std::optional<RichContent> materialized_;
};

/// Merges `current` into `accumulated` and returns `accumulated`.
MergedRichContent& merge_rich_docx_content(MergedRichContent& accumulated, RichContent current);

/// Every image record of every block of one screen's record, in block order and
/// then image order: what the capture merges into its original image sources.
std::vector<OriginalImageSource> screen_block_images(const RichContent& screen);

/// "message_id:" and the trimmed message id when there is one; otherwise
/// "fallback:" role "|" block type "|" text length "|" the first 500 characters
/// of the text (role and type trimmed and lower-cased, the text with every run
/// of white space folded to one blank and trimmed; the length counts all of it).
std::string rich_docx_block_key(const Json& block);

}  // namespace tkv::content
