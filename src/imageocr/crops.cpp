/*
 * Grows picture crops to a fixed point first, then splits the regions around the final boxes.
 * `pending` and `reasons` are parallel lists that start with the caller's crops and continue with
 * the image regions. Each pass swallows touched words and then merges neighbours, until a pass
 * changes nothing. Text and rules are cut only after that, because a box that grew later could
 * otherwise divide a word already kept.
 */
#include "imageocr/crops.hpp"

#include <algorithm>

namespace tkv::imageocr {

namespace {
// Crops this close (in pixels) merge when no word lies between them.
constexpr double kNearCrops = 3;

Box union_of(const Box& a, const Box& b) {
    const Box pair[] = {a, b};
    return box_union(pair);
}

// Cuts a rule along its length only, keeping its thickness. A horizontal piece from x 10 to 200
// under a crop from 50 to 80 leaves 10 to 50 and 80 to 200. A crop from 0 to 80 makes the first
// part end at 0, before its start, so it is dropped and 80 to 200 remains.
std::vector<Box> cut_along(const Box& piece, const Box& crop, bool vertical) {
    std::vector<Box> parts;
    const bool whole = piece.whole && crop.whole;
    const Box candidates[2] = {
        vertical ? Box{piece.x0, piece.y0, piece.x1, std::min(piece.y1, crop.y0), whole}
                 : Box{piece.x0, piece.y0, std::min(piece.x1, crop.x0), piece.y1, whole},
        vertical ? Box{piece.x0, std::max(piece.y0, crop.y1), piece.x1, piece.y1, whole}
                 : Box{std::max(piece.x0, crop.x1), piece.y0, piece.x1, piece.y1, whole}};
    for (const Box& part : candidates)
        if (part.x1 > part.x0 && part.y1 > part.y0) parts.push_back(part);
    return parts;
}
}  // namespace

std::vector<OCRRegion> apply_crops(const std::vector<OCRRegion>& regions, const std::vector<Crop>& crops,
                                   int width, int height) {
    std::vector<Box> pending;
    std::vector<std::string> reasons;
    for (const auto& crop : crops) {
        pending.push_back(pad_box(crop.box, width, height, 0));
        reasons.push_back(crop.reason);
    }
    std::vector<Box> words;
    for (const auto& region : regions) {
        if (region.is(RegionKind::image)) {
            pending.push_back(pad_box(region.box(), width, height, 0));
            const std::string reason = region.auto_reason();
            reasons.push_back(reason.empty() ? "Preserved image" : reason);
        } else if (region.is(RegionKind::text)) {
            for (const auto& word : region.words()) words.push_back(word.box());
        }
    }

    // Growth can reach new words or crops, and a merged box can cover words that neither part
    // touched, so both steps repeat. Boxes only grow, within the union of crops and words, or
    // become fewer, so the loop ends.
    bool changed = true;
    while (changed) {
        changed = false;
        for (Box& b : pending) {
            std::vector<Box> hits{b};
            for (const Box& w : words)
                if (overlaps(w, b)) hits.push_back(w);
            const Box expanded = box_union(hits);
            if (!(expanded == b)) {
                b = expanded;
                changed = true;
            }
        }
        const std::size_t count = pending.size();
        for (std::size_t i = 0; i < count && i < pending.size(); ++i) {
            const std::size_t last = pending.size() - 1;
            // Running `j` downwards keeps the indices still to visit valid after an erase. Crops
            // already passed are compared with the enlarged box in the next pass.
            for (std::size_t j = last; j > i; --j) {
                const Box together = union_of(pending[i], pending[j]);
                bool close = overlaps(pad_box(pending[i], width, height, kNearCrops), pending[j]);
                if (close) {
                    // A word inside the joint box that touches neither crop would be lost from the
                    // text, so it blocks a merge by nearness. Crops that overlap merge regardless.
                    for (const Box& w : words) {
                        if (overlaps(w, together) && !overlaps(w, pending[i]) && !overlaps(w, pending[j])) {
                            close = false;
                            break;
                        }
                    }
                }
                if (!overlaps(pending[i], pending[j]) && !close) continue;
                pending[i] = together;
                // Must stay in step with `pending`: the reasons are joined and both lists erase
                // the same index.
                reasons[i] += "; " + reasons[j];
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(j));
                reasons.erase(reasons.begin() + static_cast<std::ptrdiff_t>(j));
                changed = true;
            }
        }
    }

    std::vector<OCRRegion> result;
    for (const auto& region : regions) {
        const auto kind = region.kind();
        if (kind == RegionKind::text) {
            std::vector<OCRWord> group;
            const auto flush = [&] {
                if (group.empty()) return;
                result.push_back(with_words(region, group));
                group.clear();
            };
            for (const auto& word : region.words()) {
                const Box wb = word.box();
                const bool taken = std::any_of(pending.begin(), pending.end(),
                                               [&](const Box& b) { return overlaps(wb, b); });
                // A taken word ends the current run: with C taken, A B C D becomes the regions A B
                // and D.
                if (taken)
                    flush();
                else
                    group.push_back(word);
            }
            flush();
        } else if (kind == RegionKind::rule) {
            std::vector<Box> pieces{region.box()};
            // Each crop cuts what the earlier ones left, so one rule may end as several pieces or
            // none.
            for (const Box& b : pending) {
                std::vector<Box> remaining;
                for (const Box& piece : pieces) {
                    if (!overlaps(piece, b)) {
                        remaining.push_back(piece);
                        continue;
                    }
                    for (const Box& part : cut_along(piece, b, region.vertical())) remaining.push_back(part);
                }
                pieces = std::move(remaining);
            }
            for (const Box& piece : pieces) {
                OCRRegion copy = region;
                copy.set_box(piece);
                result.push_back(std::move(copy));
            }
        } else if (kind != RegionKind::image) {
            // Image regions are skipped, since `pending` already holds them and they would appear
            // twice.
            result.push_back(region);
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        OCRRegion picture = OCRRegion::make(RegionKind::image, pending[i]);
        picture.set_text("");
        picture.set("auto_reason", reasons[i]);
        result.push_back(std::move(picture));
    }
    sort_by_top_left(result);
    return result;
}

}  // namespace tkv::imageocr
