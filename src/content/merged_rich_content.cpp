/*
 * Joins the records of successive screens into one list of blocks, matching a new block to a known
 * one by a key made from its message id or, without one, from its role, type and text. Each screen
 * first refreshes the index if text-based keys went stale, then aligns renumbered messages once
 * after a restore, and only then joins or inserts its blocks. A join changes the block's parsed
 * tree and marks its record stale; html, text and counts are written back when the index, an
 * alignment or a reader needs them.
 */
#include "content/merged_rich_content.hpp"

#include <algorithm>
#include <utility>

#include "content/block_text.hpp"
#include "content/merged_fragment.hpp"
#include "support/base/text.hpp"
#include "support/html/html.hpp"

namespace tkv::content {

namespace {

constexpr std::string_view kImageKeyAttribute = "data-tkv-docx-image-key";
constexpr std::string_view kDomIdPrefix = "dom:";
// How much text two pieces of one message must share to be taken for one.
constexpr std::size_t kResumeMinSharedBytes = 32;
// Text a block without a message id is known by, beside its role, type and length.
constexpr std::size_t kFallbackKeyTextLength = 500;

// Null gives an empty text and a number its JSON spelling, so an id stored as 7 and one stored as
// "7" give the same key.
std::string as_text(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

std::string field_text(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found == object.end() ? std::string() : as_text(*found);
}

std::string image_source_key(const Json& image) {
    auto key = field_text(image, "resolved_src");
    if (key.empty()) key = field_text(image, "src");
    return key;
}

bool truthy_text(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_string()) return !value.get<std::string>().empty();
    if (value.is_boolean()) return value.get<bool>();
    return true;
}

bool is_dom_id(std::string_view message_id) {
    return message_id.starts_with(kDomIdPrefix);
}

// The longest k such that `left` ends with the first k bytes of `right`.
std::size_t suffix_prefix_overlap(std::string_view left, std::string_view right) {
    if (left.empty() || right.empty()) return 0;
    const auto tail = left.substr(left.size() - std::min(left.size(), right.size()));
    std::string joined(right);
    // The separator keeps a match from running past the end of `right` into the tail.
    joined += '\0';
    joined += tail;
    std::vector<std::size_t> prefix(joined.size(), 0);
    // prefix[i] is the length of the longest proper prefix of `joined` that also ends at i, so the
    // last entry is the overlap. With left "abcab" and right "abx", `joined` is "abx", the
    // separator and "cab", and the last entry is 2, for "ab". A mismatch falls back to the next
    // shorter candidate, which keeps the work linear in the text length.
    for (std::size_t i = 1; i < joined.size(); ++i) {
        auto k = prefix[i - 1];
        while (k > 0 && joined[i] != joined[k]) k = prefix[k - 1];
        if (joined[i] == joined[k]) ++k;
        prefix[i] = k;
    }
    return prefix.back();
}

// Whether two texts are pieces of one message: equal, one holding the other, or
// the end of one continuing as the start of the other, with enough in common.
bool same_message_text(std::string_view saved, std::string_view seen) {
    if (saved.empty() || seen.empty()) return false;
    if (saved == seen) return true;
    const auto& shorter = saved.size() < seen.size() ? saved : seen;
    const auto& longer = saved.size() < seen.size() ? seen : saved;
    // Below this length only full equality counts: "Continue." has 9 bytes, so a longer message
    // that holds it is no match.
    if (shorter.size() >= kResumeMinSharedBytes && longer.find(shorter) != std::string_view::npos)
        return true;
    return suffix_prefix_overlap(saved, seen) >= kResumeMinSharedBytes ||
           suffix_prefix_overlap(seen, saved) >= kResumeMinSharedBytes;
}

}  // namespace

// The list owns each block through a unique_ptr, so a block's address holds while the list grows
// or shifts; the plain pointers in index_ and resumed_ rely on that.
struct MergedRichContent::Block {
    Json record;
    std::string key;                       // empty for list entries that are not records
    std::unique_ptr<MergedFragment> tree;  // made on the first join into the block
    bool stale = false;                    // html, text and counts lag behind the tree
};

MergedRichContent::MergedRichContent() {
    // The null under "blocks" only marks where record() puts the list among the keys.
    fields_ = Json{{"status", "ok"}, {"mode", "empty"}, {"blocks", nullptr}};
}

MergedRichContent::MergedRichContent(const RichContent& restored) : MergedRichContent() {
    if (!restored.value.is_object() || restored.value.empty()) return;
    // The defaults are dropped, so a stored record does not gain a status or mode it lacked.
    fields_ = Json::object();
    for (const auto& [key, value] : restored.value.items()) fields_[key] = key == "blocks" ? Json() : value;
    if (!fields_.contains("blocks")) fields_["blocks"] = nullptr;
    const auto found = restored.value.find("blocks");
    if (found != restored.value.end() && found->is_array()) {
        for (const auto& entry : *found) {
            auto block = std::make_unique<Block>();
            // An entry that is not an object is kept with an empty key: it is not indexed, but it
            // goes out again in its place and keeps the positions used by merge_state() right.
            block->record = entry;
            if (entry.is_object()) block->key = rich_docx_block_key(entry);
            blocks_.push_back(std::move(block));
        }
    }
    rebuild_index();
    // Ids with this prefix may be numbered anew by the next page load, so the first screen has to
    // be aligned with them.
    resume_pending_ = std::any_of(blocks_.begin(), blocks_.end(), [](const auto& block) {
        return is_dom_id(field_text(block->record, "message_id"));
    });
}

MergedRichContent::~MergedRichContent() = default;
// A move hands over the same heap blocks, so the pointers in index_ and resumed_ stay valid in the
// new object.
MergedRichContent::MergedRichContent(MergedRichContent&&) noexcept = default;
MergedRichContent& MergedRichContent::operator=(MergedRichContent&&) noexcept = default;

void MergedRichContent::rebuild_index() {
    index_.clear();
    for (auto& block : blocks_) {
        if (!block->record.is_object()) continue;
        // A fallback key holds the block's text, so a join that added text changes it; the text
        // must be current before the key is taken.
        if (block->stale || block->key.starts_with("fallback:")) {
            bring_up_to_date(*block);
            block->key = rich_docx_block_key(block->record);
        }
        // When two blocks have the same key, the later one in the list takes it.
        index_[block->key] = block.get();
    }
    index_stale_ = false;
}

void MergedRichContent::set(std::string_view key, Json value) {
    if (key == "blocks") return;
    fields_[std::string(key)] = std::move(value);
    materialized_.reset();
}

long long MergedRichContent::last_added_count() const {
    return json_int(fields_, "last_added_count");
}
long long MergedRichContent::last_added_image_count() const {
    return json_int(fields_, "last_added_image_count");
}

// Letter case of the role and runs of white space in the text do not matter. The text of `saved`
// must be current, which align_resumed_messages sees to first.
bool MergedRichContent::continues(const Block& saved, const Json& seen) {
    if (text::to_lower(text::trim(field_text(saved.record, "role"))) !=
        text::to_lower(text::trim(field_text(seen, "role"))))
        return false;
    return same_message_text(text::collapse_spaces(field_text(saved.record, "text_fallback")),
                             text::collapse_spaces(field_text(seen, "text_fallback")));
}

void MergedRichContent::align_resumed_messages(const Json& incoming_blocks, std::string_view direction) {
    // A page loaded anew (a resumed capture) numbers its messages again: the
    // messages of its first screen that continue saved ones are the saved
    // messages at the resume point, in the same order; a number alone never
    // matches, and a message like one further back (a repeated "Continue.") is
    // a message of its own.
    std::vector<Block*> saved;
    for (auto& block : blocks_) {
        bring_up_to_date(*block);
        if (is_dom_id(field_text(block->record, "message_id"))) saved.push_back(block.get());
    }
    std::vector<const Json*> seen;
    for (const auto& block : incoming_blocks) {
        if (!block.is_object() || !is_dom_id(field_text(block, "message_id"))) continue;
        if (!index_.contains(rich_docx_block_key(block))) seen.push_back(&block);
    }
    // Capturing down, the screen's first messages continue the last saved ones;
    // capturing up, its last messages continue the first saved ones.
    const bool upward = direction == "up";
    // The longest run that matches message by message wins. With 5 saved and 3 seen going down,
    // saved 2 to 4 are compared with seen 0 to 2, then saved 3 to 4 with seen 0 to 1; going up, an
    // overlap of 2 compares saved 0 to 1 with seen 1 to 2. If no length fits, no alias is made.
    for (auto overlap = std::min(saved.size(), seen.size()); overlap > 0; --overlap) {
        const auto saved_from = upward ? 0 : saved.size() - overlap;
        const auto seen_from = upward ? seen.size() - overlap : 0;
        bool all = true;
        for (std::size_t i = 0; i < overlap && all; ++i)
            all = continues(*saved[saved_from + i], *seen[seen_from + i]);
        if (!all) continue;
        // Only an alias is stored: the saved block keeps its own id and key, and find_target leads
        // the new key to it.
        for (std::size_t i = 0; i < overlap; ++i)
            resumed_[rich_docx_block_key(*seen[seen_from + i])] = saved[saved_from + i];
        return;
    }
}

// Pointers mean nothing in a stored state, so each alias is written as its key and the block's
// position in the list, such as ["message_id:dom:4", 2].
Json MergedRichContent::merge_state() const {
    std::unordered_map<const Block*, std::size_t> position;
    for (std::size_t i = 0; i < blocks_.size(); ++i) position[blocks_[i].get()] = i;
    std::vector<std::pair<std::string, std::size_t>> aliases;
    for (const auto& [key, block] : resumed_) aliases.emplace_back(key, position.at(block));
    // The hash map has no fixed order; sorting gives equal states the same JSON.
    std::sort(aliases.begin(), aliases.end());
    Json resumed = Json::array();
    for (const auto& [key, at] : aliases) resumed.push_back(Json::array({key, at}));
    return Json{{"resume_pending", resume_pending_}, {"resumed_blocks", std::move(resumed)}};
}

void MergedRichContent::restore_merge_state(const Json& state) {
    if (!state.is_object()) return;
    // Overrides the constructor's choice, which asks for an alignment whenever such ids exist,
    // even if this page load was aligned already.
    resume_pending_ = json_bool(state, "resume_pending", resume_pending_);
    resumed_.clear();
    const auto resumed = state.find("resumed_blocks");
    if (resumed == state.end() || !resumed->is_array()) return;
    for (const auto& alias : *resumed) {
        if (!alias.is_array() || alias.size() != 2 || !alias[0].is_string() || !alias[1].is_number_unsigned())
            continue;
        const auto at = alias[1].get<std::size_t>();
        // Positions refer to the list as it was saved, so this has to run before later merges
        // insert blocks.
        if (at < blocks_.size()) resumed_[alias[0].get<std::string>()] = blocks_[at].get();
    }
}

MergedRichContent::Block* MergedRichContent::find_target(const std::string& key) {
    if (const auto found = index_.find(key); found != index_.end()) return found->second;
    if (const auto found = resumed_.find(key); found != resumed_.end()) return found->second;
    return nullptr;
}

std::size_t MergedRichContent::place_of_new(const Json& block, std::string_view direction,
                                            long long added) const {
    // A message that first shows above a known one on a later screen goes by its
    // turn: before the first block of a later turn, else after the last of an
    // earlier one.
    const auto turn = rich_block_turn_index(block);
    if (turn) {
        std::optional<std::size_t> after_earlier;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const auto other = rich_block_turn_index(blocks_[i]->record);
            if (!other) continue;
            // With turns 1, 3, 5 in the list, a new turn 4 goes to index 2, before 5; a second
            // block of turn 3 goes there too, after the first; turn 6 goes to index 3, the end.
            if (*other > *turn) return i;
            after_earlier = i + 1;
        }
        if (after_earlier) return *after_earlier;
    }
    // Going up, the number of blocks added so far is the next place at the front: with C, D held,
    // a screen of A, B puts A at 0 and B at 1, which gives A, B, C, D.
    return direction == "up" ? static_cast<std::size_t>(added) : blocks_.size();
}

// Images are added first, because the fragment's markers can be moved only once each image has its
// final key; the tree takes the fragment last, with its markers changed.
void MergedRichContent::merge_into(Block& existing, Json& incoming, long long& added_images) {
    auto& record = existing.record;
    if (!record.contains("images") || !record["images"].is_array()) record["images"] = Json::array();
    auto& images = record["images"];
    std::unordered_set<std::string> known_sources;
    std::unordered_set<std::string> known_keys;
    for (const auto& image : images) {
        if (!image.is_object()) continue;
        known_sources.insert(text::trim(image_source_key(image)));
        known_keys.insert(text::trim(field_text(image, "image_key")));
    }
    const auto incoming_images =
        incoming.is_object() && incoming.contains("images") && incoming["images"].is_array()
            ? incoming["images"]
            : Json::array();
    for (const auto& image : incoming_images) {
        if (!image.is_object()) continue;
        const auto source = text::trim(image_source_key(image));
        if (source.empty() || known_sources.contains(source)) continue;
        Json copy = image;
        auto key = text::trim(field_text(image, "image_key"));
        // With block_image_1 and block_image_3 held, the count starts at 3, finds that key taken
        // and gives block_image_4.
        if (key.empty() || known_keys.contains(key)) {
            // Keys stay unique in the block even when earlier keys have gaps.
            for (auto number = images.size() + 1; key.empty() || known_keys.contains(key); ++number)
                key = "block_image_" + std::to_string(number);
            copy["image_key"] = key;
        }
        images.push_back(std::move(copy));
        known_sources.insert(source);
        known_keys.insert(key);
        ++added_images;
    }
    record["meaningful_image_count"] = images.size();

    // Each marker of the fragment is moved to the key that the block holds for its image.
    // A new key may have moved the record's members, so the list is looked up again.
    std::unordered_map<std::string, std::string> key_by_source;
    for (const auto& image : record["images"])
        if (image.is_object())
            key_by_source.try_emplace(text::trim(image_source_key(image)), field_text(image, "image_key"));
    // Maps the screen's key for an image to the block's: if the screen calls b.png block_image_1
    // but the block uses that key for a.png, b.png became block_image_2 and its marker must
    // follow.
    std::unordered_map<std::string, std::string> rekey;
    for (const auto& image : incoming_images) {
        if (!image.is_object()) continue;
        const auto found = key_by_source.find(text::trim(image_source_key(image)));
        if (found != key_by_source.end()) rekey.try_emplace(field_text(image, "image_key"), found->second);
    }
    const auto fragment = html::Document::parse(field_text(incoming, "html"));
    if (!rekey.empty()) {
        // Each marker is looked up once, by the key it came with, so two keys that change places
        // do not run into each other.
        for (auto marker : fragment.root().select("[data-tkv-docx-image-key]")) {
            const auto found = rekey.find(marker.attr(kImageKeyAttribute));
            if (found != rekey.end()) marker.set_attr(kImageKeyAttribute, found->second);
        }
    }
    if (!existing.tree) existing.tree = std::make_unique<MergedFragment>(field_text(record, "html"));
    existing.tree->merge(fragment.root());
    existing.stale = true;
    // The joined text may change this key. The index waits for the next merge, so the rest of this
    // screen is still looked up under the old one.
    if (existing.key.starts_with("fallback:")) index_stale_ = true;
}

void MergedRichContent::bring_up_to_date(Block& block) {
    if (!block.stale || !block.tree) return;
    auto& record = block.record;
    record["html"] = block.tree->html();
    const auto counts = block.tree->formula_counts();
    record["math_count"] = counts.math;
    record["mathml_count"] = counts.mathml;
    record["math_visual_count"] = counts.visual;
    record["text_fallback"] = block.tree->text_fallback();
    block.stale = false;
}

void MergedRichContent::merge(RichContent current) {
    auto& screen = current.value;
    if (!screen.is_object()) return;
    Json incoming_blocks = Json::array();
    if (const auto found = screen.find("blocks"); found != screen.end()) {
        // Checked before anything changes. A record without "blocks" goes on as one with an empty
        // list and sets the added counts to 0.
        if (!found->is_array()) return;
        incoming_blocks = std::move(*found);
    }
    materialized_.reset();
    // Has to come before the alignment and the lookups below, which both read the index.
    if (index_stale_) rebuild_index();
    const auto direction = field_text(screen, "capture_direction");
    if (resume_pending_ && !incoming_blocks.empty()) {
        align_resumed_messages(incoming_blocks, direction);
        resume_pending_ = false;
    }
    long long added = 0;
    long long added_images = 0;
    for (auto& incoming : incoming_blocks) {
        if (!incoming.is_object()) continue;
        const auto key = rich_docx_block_key(incoming);
        if (auto* existing = find_target(key)) {
            merge_into(*existing, incoming, added_images);
            continue;
        }
        const auto images = incoming.find("images");
        if (images != incoming.end() && images->is_array())
            added_images += static_cast<long long>(images->size());
        auto block = std::make_unique<Block>();
        block->record = std::move(incoming);
        block->key = key;
        // Indexed at once, so a second block with the same key on this screen joins this one.
        index_[key] = block.get();
        const auto position = place_of_new(block->record, direction, added);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(position), std::move(block));
        ++added;
    }

    const auto mode = screen.find("mode");
    const bool screen_is_chat =
        mode != screen.end() && mode->is_string() && mode->get<std::string>() == "chat";
    const auto own_mode = field_text(fields_, "mode");
    // Chat wins over other modes and stays; otherwise the first mode other than "empty" stays.
    if (screen_is_chat)
        fields_["mode"] = "chat";
    else if (own_mode.empty() || own_mode == "empty")
        fields_["mode"] = mode != screen.end() ? *mode : Json("empty");
    if (field_text(screen, "capture_scope") == "viewport") fields_["capture_scope"] = "viewport";
    // A null, empty or false direction does not erase the known one.
    if (const auto found = screen.find("capture_direction"); found != screen.end() && truthy_text(*found))
        fields_["capture_direction"] = *found;
    fields_["status"] = "ok";
    fields_["last_added_count"] = added;
    fields_["last_added_image_count"] = added_images;
    fields_["block_count"] = blocks_.size();
}

const RichContent& MergedRichContent::record() const {
    if (materialized_) return *materialized_;
    Json record = Json::object();
    for (const auto& [key, value] : fields_.items()) {
        if (key != "blocks") {
            record[key] = value;
            continue;
        }
        Json list = Json::array();
        // The blocks are held through pointers, so a const call can still refresh them; each
        // record is copied, since later joins go on using it.
        for (auto& block : blocks_) {
            bring_up_to_date(*block);
            list.push_back(block->record);
        }
        record["blocks"] = std::move(list);
    }
    materialized_ = RichContent{std::move(record)};
    return *materialized_;
}

MergedRichContent& merge_rich_docx_content(MergedRichContent& accumulated, RichContent current) {
    accumulated.merge(std::move(current));
    return accumulated;
}

std::vector<OriginalImageSource> screen_block_images(const RichContent& screen) {
    std::vector<OriginalImageSource> images;
    if (!screen.value.is_object()) return images;
    const auto blocks = screen.value.find("blocks");
    if (blocks == screen.value.end() || !blocks->is_array()) return images;
    for (const auto& block : *blocks) {
        if (!block.is_object()) continue;
        const auto list = block.find("images");
        if (list == block.end() || !list->is_array()) continue;
        // Entries are passed on as they are, repeats included; merge_original_image_sources drops
        // non-records and known addresses.
        for (const auto& image : *list) images.push_back(OriginalImageSource{image});
    }
    return images;
}

// Role " User ", type "Text" and text "Hi   there" give "fallback:user|text|8|Hi there". The
// length tells apart texts of different lengths that share their first 500 characters.
std::string rich_docx_block_key(const Json& block) {
    const auto message_id = text::trim(field_text(block, "message_id"));
    if (!message_id.empty()) return "message_id:" + message_id;
    const auto role = text::to_lower(text::trim(field_text(block, "role")));
    const auto type = text::to_lower(text::trim(field_text(block, "block_type")));
    const auto content = text::collapse_spaces(field_text(block, "text_fallback"));
    return "fallback:" + role + "|" + type + "|" + std::to_string(text::length(content)) + "|" +
           text::take(content, kFallbackKeyTextLength);
}

}  // namespace tkv::content
