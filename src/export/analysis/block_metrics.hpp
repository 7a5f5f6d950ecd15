#pragma once
// The block section of the analysis: counts by type and role, text lengths and
// the longest blocks of a content-blocks record.
#include "support/base/json.hpp"

namespace tkv::analysis {

/// Entries kept in `longest_blocks`, and the characters of each entry's preview.
inline constexpr std::size_t kLongestBlocksKept = 10;
inline constexpr std::size_t kLongestPreviewChars = 220;

/// {status, block_count, by_type, by_role, detected_blocks, total_block_text_length,
/// average_block_text_length, longest_blocks} of a ContentBlocksRecord's JSON.
/// Items of `blocks` that are not objects count only in detected_blocks and the
/// block_count fall-back. The average is the integer 0 when no block is an object.
Json collect_block_metrics(const Json& content_blocks);

}  // namespace tkv::analysis
