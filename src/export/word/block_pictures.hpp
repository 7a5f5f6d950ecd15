#pragma once
// The stored copies of a block's meaningful images, placed as pictures in the
// rich Word document. Pictures come only from files inside the archive folder.
#include <filesystem>
#include <optional>
#include <string_view>

#include "export/word/render_context.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"

namespace tkv::word {

/// The widest and narrowest picture, and the width when the file's size is unknown.
inline constexpr double kPictureMaxWidthInches = 6.05;
inline constexpr double kPictureMinWidthInches = 0.65;
inline constexpr double kPicturePixelsPerInch = 96.0;

/// The block's images that have a stored file, found through `image_assets`'
/// `image_mapping` by resolved source first, then by source. Throws when an image's
/// natural size is not a number.
BlockImagePaths build_block_image_paths(const RichBlock& block, const Json& image_assets,
                                        const std::filesystem::path& archive_root);

/// The stored file that `local_href` (relative to the archive folder, percent-encoded,
/// slashes either way) names, when it is a regular file inside the folder.
std::optional<std::filesystem::path> resolved_asset_path(const std::filesystem::path& archive_root,
                                                         std::string_view local_href);

/// The display width of a stored picture: its pixel width at 96 per inch, clamped
/// to 0.65-6.05 in; 6.05 in when the imaging layer cannot read the file.
double picture_width_inches(const std::filesystem::path& path);

/// Inserts the picture of `image_key` into the paragraph: true when inserted. When it
/// cannot be embedded the paragraph gets the italic note "[Image could not be embedded: NAME]"
/// instead. A key without a picture adds nothing and returns false.
bool add_picture_to_paragraph(docx::Paragraph& paragraph, std::string_view image_key,
                              const RenderContext& context, std::string_view description = {});

/// Places one formula: a formula that the page showed as a picture and whose TeX
/// did not convert is that picture, with the TeX as its alternative text; every
/// other formula goes to the equation services. A formula's own pictures are
/// never placed again among the block's unplaced ones.
void add_formula_to_paragraph(docx::Paragraph& paragraph, html::Node formula, const RenderContext& context);

/// Appends, each in a paragraph of its own with its caption, the block's pictures that
/// no marker placed; returns how many it tried.
int add_unplaced_block_images(const RenderContext& context);

/// True when the paragraph holds a picture or an equation.
bool paragraph_has_picture(const docx::Paragraph& paragraph);

}  // namespace tkv::word
