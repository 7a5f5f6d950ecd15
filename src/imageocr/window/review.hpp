#pragma once
// One image under review: its regions, the selection, the undo history and
// whether anything is unsaved. No widgets; the window drives it and shows it.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <utility>
#include "imageocr/region.hpp"
#include "imageocr/window/region_editor.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

class Review {
  public:
    /// Snapshots of the region list that Undo can go back to.
    static constexpr std::size_t kUndoLimit = 25;

    bool has_image() const { return image_ != nullptr; }
    /// The upright RGB source; requires has_image(). Never changed in place, so
    /// a job may keep the shared pointer as its own copy.
    const image::Image& image() const { return *image_; }
    std::shared_ptr<const image::Image> shared_image() const { return image_; }
    const std::filesystem::path& image_path() const { return image_path_; }
    /// Counts images opened, so a view can tell a new picture from the old one.
    unsigned long image_generation() const { return generation_; }

    const std::vector<OCRRegion>& regions() const { return regions_; }
    std::optional<std::size_t> selected() const { return selected_; }
    /// The selected region; requires a selection.
    const OCRRegion& selected_region() const { return regions_.at(*selected_); }
    bool dirty() const { return dirty_; }
    std::size_t undo_depth() const { return undo_.size(); }

    /// Starts a new review of `image`: no regions, no selection, no history, saved.
    void open(std::shared_ptr<const image::Image> image, std::filesystem::path path);
    /// Keeps a deep copy of the regions for Undo (the newest kUndoLimit) and marks
    /// the review unsaved. Call it just before changing the regions.
    void checkpoint();
    /// Brings back the newest snapshot, selects nothing and marks the review
    /// unsaved. False (nothing changes) when the history is empty.
    bool undo();
    /// Removes the selected region as one undo step; false when nothing is selected.
    bool delete_selected();
    /// Replaces every region as one undo step and selects nothing.
    void replace_regions(std::vector<OCRRegion> regions);
    /// Replaces the region at `index` by `parts`, in their order, as one undo step;
    /// selects nothing.
    void replace_region_at(std::size_t index, std::vector<OCRRegion> parts);
    /// Sets the selection; an index past the end selects nothing.
    void set_selected(std::optional<std::size_t> index);

    /// Writes `fields` into the selected region (see applied_region): one undo step
    /// when the region changes, none when it stays equal. Throws UserError with the
    /// sentence to show and changes nothing then. False when nothing is selected.
    bool apply(const EditorFields& fields);
    /// Appends an empty text region (Arial, 15, confidence 100) with `box` as one
    /// undo step, selects it and returns its index.
    std::size_t add_text_region(const Box& box);
    /// Cuts the selected text region at image x `x` as one undo step and selects the
    /// right part. False, with nothing changed, when it cannot be cut.
    bool split_selected(double x);
    /// Adopts the result of preserving `dragged` as one undo step, selects the first
    /// picture region overlapping `dragged` and returns how many regions need review.
    std::size_t adopt_preserved(std::vector<OCRRegion> regions, const Box& dragged);

    /// Marks the review as saved (after a review file or the document was written).
    void mark_saved() { dirty_ = false; }

  private:
    std::shared_ptr<const image::Image> image_;
    std::filesystem::path image_path_;
    unsigned long generation_ = 0;
    std::vector<OCRRegion> regions_;
    std::optional<std::size_t> selected_;
    std::deque<std::vector<OCRRegion>> undo_;
    bool dirty_ = false;
};

/// The left and right parts of a text region cut at image x `x`: between its
/// words by their centres when it has words, else at the space character of its
/// text nearest to the proportional position. Each part keeps every other member.
/// nullopt when the region is no text region, all words fall on one side, the text
/// has no space, or a side would be blank.
std::optional<std::pair<OCRRegion, OCRRegion>> split_text_region(const OCRRegion& region, double x);

}  // namespace tkv::imageocr
