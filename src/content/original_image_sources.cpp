/*
 * Reads image records from the page by a script, and joins two lists of such records without
 * repeating a source key.
 */
#include "content/original_image_sources.hpp"

#include <exception>
#include <string>
#include <unordered_set>

#include "content/content_scripts.hpp"

namespace tkv::content {

std::vector<OriginalImageSource> collect_original_image_sources(const browser::Page& page, const Log& log) {
    std::vector<OriginalImageSource> sources;
    try {
        const auto result = page.evaluate(original_image_sources_js());
        if (!result.is_array()) return sources;
        for (const auto& entry : result)
            if (entry.is_object()) sources.push_back(OriginalImageSource{entry});
    } catch (const std::exception& error) {
        log.warn(std::string("Could not collect original image sources: ") + error.what());
        // A failure part way through gives an empty list, not the entries read so far.
        sources.clear();
    }
    return sources;
}

std::vector<OriginalImageSource> merge_original_image_sources(
    const std::vector<OriginalImageSource>& accumulated, const std::vector<OriginalImageSource>& current) {
    std::vector<OriginalImageSource> result = accumulated;
    std::unordered_set<std::string> known;
    // Entries that are not records stay in the result but add no key, so they block nothing from
    // `current`.
    for (const auto& entry : result)
        if (entry.is_record()) known.insert(entry.source_key());
    for (const auto& entry : current) {
        if (!entry.is_record()) continue;
        auto key = entry.source_key();
        // `known` grows with each record taken, so a key repeated within `current` is also added
        // just once.
        if (key.empty() || known.contains(key)) continue;
        known.insert(std::move(key));
        result.push_back(entry);
    }
    return result;
}

}  // namespace tkv::content
