#pragma once
// What the rich Word document's renderers share while they write one block.
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/word/word_math.hpp"
#include "support/base/log.hpp"
#include "support/docx/document.hpp"

namespace tkv::word {

/// A block's picture whose stored file was found inside the archive folder.
struct BlockPicture {
    std::filesystem::path path;  // absolute, resolved, inside the archive folder
    std::string alt;             // trimmed
    std::string title;           // trimmed
    long long natural_width = 0;
    long long natural_height = 0;
};

/// Image key to picture, in the order of the block's image list.
struct BlockImagePaths {
    std::vector<std::pair<std::string, BlockPicture>> entries;
    /// The picture of `key`, or nullptr.
    const BlockPicture* find(std::string_view key) const;
};

/// The keys that one block's pictures reached. `handled` holds every key whose picture
/// was inserted or replaced by its failure note; `embedded` only those really inserted.
struct BlockImageKeys {
    std::set<std::string> handled;
    std::set<std::string> embedded;
};

/// The call context, made per block by the rich document and passed unchanged below.
struct RenderContext {
    docx::Document* document = nullptr;
    bool force_italic = false;
    const BlockImagePaths* images = nullptr;
    BlockImageKeys* keys = nullptr;
    const WordMath* math = nullptr;
    Log log;  // where a block that had to be laid out otherwise is reported
};

}  // namespace tkv::word
