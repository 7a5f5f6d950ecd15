#include "export/analysis/chapter_markdown.hpp"

#include <algorithm>
#include <cstddef>

#include "export/markdown_text.hpp"

namespace tkv::analysis {
namespace {

// The shortest fence Markdown accepts.
constexpr std::size_t kMinFence = 3;

}  // namespace

std::string markdown_fence_for(std::string_view content) {
    return std::string(std::max(kMinFence, exporting::longest_backtick_run(content) + 1), '`');
}

}  // namespace tkv::analysis
