#pragma once
// The code fences of the chapter files, which the page text they hold cannot close.
#include <string>
#include <string_view>

namespace tkv::analysis {

/// A fence of backticks longer than any backtick run in `content`, at least three,
/// so `content` cannot close it.
std::string markdown_fence_for(std::string_view content);

}  // namespace tkv::analysis
