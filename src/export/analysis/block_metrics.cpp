/*
 * Reduces a content-blocks record to one summary object. One pass over the blocks fills the counts
 * by type and role, the length total and a ranking list; the list is then sorted and its first
 * entries become `longest_blocks`. Stored status, block count and count tables take precedence
 * over the figures worked out here, while the detected number, the total and the average come from
 * the block list itself.
 */
#include "export/analysis/block_metrics.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "export/analysis/analysis_values.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

// Counts by key, keys in the order they were first met.
void count(Json& counts, const std::string& key) {
    if (counts.contains(key))
        counts[key] = counts[key].get<long long>() + 1;
    else
        counts[key] = 1;
}

std::string text_of(const Json& value) {
    return is_truthy(value) ? value_text(value) : std::string();
}

// The block's own length, or the length of its text when none is stored.
long long measured_length(const Json& block) {
    const long long stored = safe_int(member_or_null(block, "text_length"), 0);
    // A stored 0 or less is treated like a missing length: text_length 0 with full_text "hello"
    // measures 5.
    if (stored > 0) return stored;
    const Json& full = member_or_null(block, "full_text");
    const Json& text = is_truthy(full) ? full : member_or_null(block, "text_preview");
    return static_cast<long long>(text::length(text_of(text)));
}

// Stored lengths are trusted as they are, 0 and below included; only a missing
// one falls back, and only to the preview.
long long sort_length(const Json& block) {
    const auto preview_chars =
        static_cast<long long>(text::length(text_of(member_or_null(block, "text_preview"))));
    // The same block with text_length 0 ranks as 0 here even if measured_length adds 5 to the
    // total for it.
    return safe_int(member_or_null(block, "text_length"), preview_chars);
}

Json longest_entry(const Json& block, long long length) {
    return Json{
        {"index", member_or_null(block, "index")},
        {"type", member_or_null(block, "block_type")},
        {"role", member_or_null(block, "role")},
        {"text_length", length},
        {"preview", text::take(text_of(member_or_null(block, "text_preview")), kLongestPreviewChars)}};
}

}  // namespace

Json collect_block_metrics(const Json& content_blocks) {
    const Json record = as_object(content_blocks);
    const Json& listed = member_or_null(record, "blocks");
    // A named copy: `ranked` keeps pointers into it, so it must stay alive and unchanged until the
    // longest entries are built.
    const Json blocks = listed.is_array() ? listed : Json::array();

    Json by_type = Json::object(), by_role = Json::object();
    long long total = 0, mapping_blocks = 0;
    struct Ranked {
        const Json* block;
        long long length;
    };
    std::vector<Ranked> ranked;
    for (const Json& block : blocks) {
        if (!block.is_object()) continue;
        const Json& type = member_or_null(block, "block_type");
        count(by_type, is_truthy(type) ? value_text(type) : std::string("unknown"));
        // The role is trimmed and the type is not: a role of blanks counts as "none", a type of
        // blanks keeps its own key.
        const std::string role = text::trim(text_of(member_or_null(block, "role")));
        count(by_role, role.empty() ? std::string("none") : role);
        total += measured_length(block);
        ++mapping_blocks;
        ranked.push_back({&block, sort_length(block)});
    }
    // Stable, so blocks of equal length keep their order in the list.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.length > b.length; });
    Json longest = Json::array();
    for (std::size_t i = 0; i < ranked.size() && i < kLongestBlocksKept; ++i)
        longest.push_back(longest_entry(*ranked[i].block, ranked[i].length));

    const Json* status = find_member(record, "status");
    const auto items = static_cast<long long>(blocks.size());
    const Json& stored_by_type = member_or_null(record, "by_type");
    const Json& stored_by_role = member_or_null(record, "by_role");
    // An empty stored table gives way to the counted one. A total of 20 over 3 object blocks
    // averages 6.666..., stored as 6.7; with no object block the division is skipped.
    return Json{
        {"status", status ? *status : Json("unknown")},
        {"block_count", safe_int(member_or_null(record, "block_count"), items)},
        {"by_type", is_truthy(stored_by_type) ? stored_by_type : by_type},
        {"by_role", is_truthy(stored_by_role) ? stored_by_role : by_role},
        {"detected_blocks", items},
        {"total_block_text_length", total},
        {"average_block_text_length",
         mapping_blocks == 0 ? Json(0)
                             : Json(numbers::round_half_even(
                                   static_cast<double>(total) / static_cast<double>(mapping_blocks), 1))},
        {"longest_blocks", std::move(longest)},
    };
}

}  // namespace tkv::analysis
