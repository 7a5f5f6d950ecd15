#pragma once
// The content inventory and the content blocks of the final page, and the
// content blocks built from merged rich content when the final page no longer
// holds everything that was captured. None of these throws for a page problem:
// the record's status says what happened.
#include <string>

#include "model/content_blocks.hpp"
#include "model/content_inventory.hpp"
#include "model/rich_content.hpp"
#include "support/browser/page.hpp"

namespace tkv::content {

/// Status "ok" with the page's counts; "warning" with reason
/// "inventory_result_not_dict" for a result that is not an object; "error" with
/// the evaluation's message otherwise.
ContentInventory collect_content_inventory(const browser::Page& page);

/// The page's blocks with status "ok"; "warning" with reason
/// "content_blocks_result_not_dict", or "error" with the message, and no blocks.
ContentBlocksRecord collect_content_blocks(const browser::Page& page);

/// One block per rich block with a non-blank text fallback, in order, without
/// positions; `title` and `url` are the page's. Touches no page.
ContentBlocksRecord build_content_blocks_from_rich_content(const RichContent& rich_content,
                                                           const std::string& title, const std::string& url);

}  // namespace tkv::content
