#pragma once
// The list of the page's image addresses that the offline copy stores: read
// from the whole document once, or merged from every captured screen's block
// images while a scroll capture runs.
#include <vector>

#include "model/original_image_source.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::content {

/// Every image of the document with an address (not "about:"), in document order.
/// Never throws: a failed evaluation prints "[WARN] Could not collect original
/// image sources: " with the cause and gives an empty list; entries that are not
/// records are dropped.
std::vector<OriginalImageSource> collect_original_image_sources(const browser::Page& page, const Log& log);

/// A new list: every entry of `accumulated` (records or not, in order), then each
/// record of `current` whose source key is not empty and not yet in the list.
/// The first entry seen for an address wins. Neither input changes.
std::vector<OriginalImageSource> merge_original_image_sources(
    const std::vector<OriginalImageSource>& accumulated, const std::vector<OriginalImageSource>& current);

}  // namespace tkv::content
