#pragma once
// The readable document written in place of the live page's copy: a static page
// with a header, one card per captured block (its cleaned HTML, images pointing
// at the stored copies, formulas as math markers) and a footer.
#include <string>

#include "model/rich_content.hpp"
#include "offline/image_assets.hpp"
#include "support/base/json.hpp"

namespace tkv::offline {

/// What the document shows. `base_url` resolves the block's relative links that
/// were not stored (the page's address when the capture ran).
struct ReadableDocumentInput {
    std::string title;
    std::string source_url;
    std::string final_url;
    std::string created_at;
    std::string base_url;
    Json rich_content = Json::object();  // anything but a record counts as one without blocks
    const ImageAssets* image_assets = nullptr;
};

/// The whole document, its lines joined by line feeds, without a final one. It
/// carries a script-forbidding content policy and no page code. Throws DepthError
/// for block HTML nested deeper than the HTML layer accepts.
std::string build_readable_html_from_rich_content(const ReadableDocumentInput& input);

/// One block's HTML with formulas as math markers, each image marker replaced by
/// a figure of its stored copy (or the "[Image available in Archive.pdf]"
/// placeholder), active content removed and unstored relative links made absolute.
std::string localize_rich_html_fragment_for_archive(const std::string& html_fragment, const Json& block,
                                                    const ImageAssets* image_assets,
                                                    const std::string& base_url = {});

/// The href stored for image `image_key` of `block`: its resolved_src, then its src,
/// looked up in the image map; "" when none.
std::string block_image_href(const Json& block, const std::string& image_key,
                             const ImageAssets* image_assets);

}  // namespace tkv::offline
