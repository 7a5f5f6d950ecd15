/*
 * Keeps the regions of one image and changes them in undoable steps. Each edit first calls
 * checkpoint, which copies the whole list to the history and sets the unsaved flag, and then
 * alters the list. Edits that can fail compute their result before the checkpoint, so a refused
 * split or a throwing apply leaves no empty undo step. The selection is an index into the list, so
 * edits that reorder or replace regions reset or recompute it. The splitting helpers at the end
 * work on copies and never touch the review.
 */
#include "imageocr/window/review.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "imageocr/window/canvas_geometry.hpp"
#include "support/base/text.hpp"

namespace tkv::imageocr {

void Review::open(std::shared_ptr<const image::Image> image, std::filesystem::path path) {
    image_ = std::move(image);
    image_path_ = std::move(path);
    ++generation_;
    regions_.clear();
    selected_.reset();
    undo_.clear();
    dirty_ = false;
}

void Review::checkpoint() {
    // New snapshots join at the back and old ones leave at the front: the 26th pushes out the
    // first.
    undo_.push_back(regions_);
    while (undo_.size() > kUndoLimit) undo_.pop_front();
    dirty_ = true;
}

bool Review::undo() {
    if (undo_.empty()) return false;
    // The current list is overwritten, not kept, so an undo cannot itself be undone.
    regions_ = std::move(undo_.back());
    undo_.pop_back();
    // The old index may point past the end of the restored list or at another region.
    selected_.reset();
    dirty_ = true;
    return true;
}

bool Review::delete_selected() {
    if (!selected_ || *selected_ >= regions_.size()) return false;
    checkpoint();
    regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(*selected_));
    // The same index would now name the region that followed the deleted one.
    selected_.reset();
    return true;
}

void Review::replace_regions(std::vector<OCRRegion> regions) {
    checkpoint();
    regions_ = std::move(regions);
    selected_.reset();
}

// The index must be below the number of regions; it is not checked here. Empty parts simply remove
// the region.
void Review::replace_region_at(std::size_t index, std::vector<OCRRegion> parts) {
    checkpoint();
    const auto at = regions_.begin() + static_cast<std::ptrdiff_t>(index);
    // erase returns the place of the next region, and the parts go in before it: replacing index 1
    // of a, b, c by p, q gives a, p, q, c.
    regions_.insert(regions_.erase(at), std::make_move_iterator(parts.begin()),
                    std::make_move_iterator(parts.end()));
    selected_.reset();
}

void Review::set_selected(std::optional<std::size_t> index) {
    selected_ = index && *index < regions_.size() ? index : std::nullopt;
}

bool Review::apply(const EditorFields& fields) {
    if (!selected_ || !image_) return false;
    // May throw, so it runs before the checkpoint, while the regions and the history are still
    // untouched.
    OCRRegion candidate = applied_region(regions_.at(*selected_), fields, image_->width(), image_->height());
    if (candidate.fields != regions_[*selected_].fields) {
        checkpoint();
        regions_[*selected_] = std::move(candidate);
    }
    return true;
}

std::size_t Review::add_text_region(const Box& box) {
    OCRRegion region = OCRRegion::make(RegionKind::text, box);
    region.set_text("");
    region.set("font", "Arial");
    region.set("size", 15);
    region.set("bold", false);
    region.set("italic", false);
    region.set("confidence", 100);
    checkpoint();
    regions_.push_back(std::move(region));
    selected_ = regions_.size() - 1;
    return *selected_;
}

bool Review::split_selected(double x) {
    if (!selected_) return false;
    auto parts = split_text_region(regions_.at(*selected_), x);
    if (!parts) return false;
    const std::size_t index = *selected_;
    checkpoint();
    regions_[index] = std::move(parts->first);
    // The right part goes directly after the left: splitting index 2 leaves the left part at 2 and
    // selects the right one at 3.
    regions_.insert(regions_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(parts->second));
    selected_ = index + 1;
    return true;
}

std::size_t Review::adopt_preserved(std::vector<OCRRegion> regions, const Box& dragged) {
    checkpoint();
    regions_ = std::move(regions);
    selected_.reset();
    std::size_t needs_review = 0;
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        // The test for an empty selection keeps the first match, while the loop runs on to count
        // the remaining regions that need review.
        if (!selected_ && regions_[i].is(RegionKind::image) && overlaps(regions_[i].box(), dragged))
            selected_ = i;
        if (regions_[i].needs_review()) ++needs_review;
    }
    return needs_review;
}

namespace {

OCRRegion part_of_words(const OCRRegion& region, const std::vector<OCRWord>& words) {
    OCRRegion part = region;
    part.set_words(words);
    // The box shrinks to the words of this part, so the gap at the cut belongs to neither side.
    part.set_box(box_union(word_boxes(words)));
    part.set_text(join_word_texts(words));
    return part;
}

std::optional<std::pair<OCRRegion, OCRRegion>> split_by_words(const OCRRegion& region,
                                                              const std::vector<OCRWord>& words, double x) {
    std::vector<OCRWord> left, right;
    for (const auto& word : words) {
        // A word goes whole to one side by its centre: one spanning 40 to 60 goes left for a cut
        // at 51 and right for a cut at 50.
        const Box b = word.box();
        ((b.x0 + b.x1) / 2 < x ? left : right).push_back(word);
    }
    if (left.empty() || right.empty()) return std::nullopt;
    return std::pair{part_of_words(region, left), part_of_words(region, right)};
}

std::optional<std::pair<OCRRegion, OCRRegion>> split_by_characters(const OCRRegion& region, double x) {
    // Counted in code points, so a letter of several UTF-8 bytes weighs as one character and the
    // cut cannot fall inside it.
    const std::u32string t = text::to_u32(region.text());
    const Box b = region.box();
    const double length = static_cast<double>(t.size());
    // Assumes characters of equal width. For "ab cd ef" in a box from 0 to 80, x 42 gives 8 * 42 /
    // 80 = 4.2, so target 4; the spaces are at 2 and 5, and 5 is nearer. The lower limit of 1
    // avoids dividing by a zero width.
    const long long target = round_even(length * (x - b.x0) / std::max(1.0, b.x1 - b.x0));
    std::optional<long long> cut;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != U' ') continue;
        const auto position = static_cast<long long>(i);
        // The strict comparison lets the earlier of two equally near spaces win.
        if (!cut || std::llabs(position - target) < std::llabs(*cut - target)) cut = position;
    }
    if (!cut) return std::nullopt;
    const auto at = static_cast<std::size_t>(*cut);
    const std::string before = text::trim(text::to_utf8(t.substr(0, at)));
    const std::string after = text::trim(text::to_utf8(t.substr(at)));
    // Happens when the chosen space leads or ends the text; no other space is tried.
    if (before.empty() || after.empty()) return std::nullopt;
    // The edge follows the chosen space, not x: in the example above it lies at 80 * 5 / 8 = 50.
    const double boundary = b.x0 + (b.x1 - b.x0) * static_cast<double>(*cut) / std::max(1.0, length);
    OCRRegion left = region, right = region;
    left.set_text(before);
    // The other coordinates are copied as stored JSON values, so they are not converted to double.
    left.set("box", Json::array({region.fields.at("box").at(0), region.fields.at("box").at(1), boundary,
                                 region.fields.at("box").at(3)}));
    right.set_text(after);
    right.set("box", Json::array({boundary, region.fields.at("box").at(1), region.fields.at("box").at(2),
                                  region.fields.at("box").at(3)}));
    return std::pair{std::move(left), std::move(right)};
}

}  // namespace

std::optional<std::pair<OCRRegion, OCRRegion>> split_text_region(const OCRRegion& region, double x) {
    if (!region.is(RegionKind::text)) return std::nullopt;
    const auto words = region.words();
    // With words present their verdict is final: if all lie on one side, the character split is
    // not tried.
    if (!words.empty()) return split_by_words(region, words, x);
    return split_by_characters(region, x);
}

}  // namespace tkv::imageocr
