// The region list, the field editor, undo, and the review file buttons.
#include "imageocr/window/image_ocr_window.hpp"
#include "imageocr/window/region_row.hpp"
#include "imageocr/window/review_file.hpp"
#include "support/base/files.hpp"

namespace tkv::imageocr {

// Keeps the region list, the editor fields and the canvas in step with review_, which holds the
// actual state. load_editor() carries a region into the fields, and editor() with apply() carries
// them back. Actions that change the set of regions end in refresh(), which rebuilds the list and
// then selects again or empties the editor. Moving to another region goes through select(), which
// applies the edits of the one being left.
EditorFields ImageOCRWindow::editor() const {
    EditorFields fields;
    // A Tk text widget always ends in a newline of its own; end-1c leaves it out, so it is not
    // taken for an edit.
    fields.text = text_.call_text({"get", "1.0", "end-1c"});
    fields.font = vars_->font.get();
    fields.size = vars_->size.get();
    fields.bold = vars_->bold.get();
    fields.italic = vars_->italic.get();
    fields.x = vars_->x.get();
    fields.y = vars_->y.get();
    fields.w = vars_->w.get();
    fields.h = vars_->h.get();
    return fields;
}

bool ImageOCRWindow::has_unsaved_changes() const {
    if (review_.dirty()) return true;
    // Typing that was not applied yet is part of the review too.
    return review_.selected() && has_pending_edits(review_.selected_region(), editor());
}

void ImageOCRWindow::refresh() {
    listbox_.call({"delete", 0, "end"});
    const auto& regions = review_.regions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        listbox_.call({"insert", "end", region_row(i, regions[i])});
        if (row_is_uncertain(regions[i]))
            listbox_.call({"itemconfigure", static_cast<long long>(i), "-foreground", kUncertainRowColour});
    }
    // The index is tested against the new list, which may be shorter than the one it was chosen
    // from.
    if (review_.selected() && *review_.selected() < regions.size()) {
        // The index is already the current one, so select() applies nothing: typing that should be
        // kept must be applied before refresh() is called.
        select(*review_.selected());
    } else {
        // With nothing selected the editor shows nothing: text left in it would be
        // that of a region undone or deleted.
        text_.call({"delete", "1.0", "end"});
        text_.call({"edit", "reset"});
        // Only the position and size of the box are emptied; the font fields and the styles keep
        // their last values.
        for (const auto* field : {&vars_->x, &vars_->y, &vars_->w, &vars_->h}) field->set("");
        redraw();
    }
}

void ImageOCRWindow::show_list_selection() {
    listbox_.call({"selection", "clear", 0, "end"});
    if (!review_.selected()) return;
    const auto row = static_cast<long long>(*review_.selected());
    // Tk sends no ListboxSelect event for a selection set by command, so this does not come back
    // as a click.
    listbox_.call({"selection", "set", row});
    listbox_.call({"see", row});
}

void ImageOCRWindow::pick_list() {
    if (jobs_.busy()) {
        // The list keeps showing the region that is selected.
        show_list_selection();
        return;
    }
    const auto rows = tk::list_items(listbox_.call({"curselection"}));
    // An empty answer is not a choice, so the selected region stays as it was.
    if (rows.empty()) return;
    // refresh() inserts one row for each region in order, so the row number is also the region's
    // index: row 2 is regions()[2].
    const auto row = std::stoull(rows.front().text());
    // A click on the region already selected keeps what was typed for it.
    if (!select(row, review_.selected() != row)) show_list_selection();
}

// Returns false, with the old region still selected, when its edits are refused; pick_list() then
// sets the list's marking back. Without reload the editor keeps its content, as for a second click
// on the same region.
bool ImageOCRWindow::select(std::size_t index, bool reload) {
    // Must come before set_selected(): apply() writes the editor into whichever region is
    // selected, so afterwards the old region's text would land in the new one.
    if (review_.selected() && *review_.selected() != index && !apply(false)) return false;
    review_.set_selected(index);
    show_list_selection();
    if (reload) load_editor(review_.selected_region());
    redraw();
    return true;
}

void ImageOCRWindow::load_editor(const OCRRegion& region) {
    const EditorFields fields = fields_of(region);
    text_.call({"delete", "1.0", "end"});
    text_.call({"insert", "1.0", fields.text});
    // The field's own undo must not bring back the text of another region.
    text_.call({"edit", "reset"});
    vars_->font.set(fields.font);
    vars_->size.set(fields.size);
    vars_->bold.set(fields.bold);
    vars_->italic.set(fields.italic);
    vars_->x.set(fields.x);
    vars_->y.set(fields.y);
    vars_->w.set(fields.w);
    vars_->h.set(fields.h);
}

// Returns false when a job is running, when nothing is selected and when the values are refused.
// Callers for which no selection is acceptable test that first, as save_review() does. Refused
// values stay in the editor, since nothing is reloaded on that path.
bool ImageOCRWindow::apply(bool refresh_after) {
    if (!available() || !review_.selected()) return false;
    try {
        review_.apply(editor());
    } catch (const std::exception& failure) {
        message(tk::BoxKind::error, "Invalid region", failure.what());
        return false;
    }
    if (refresh_after) refresh();
    return true;
}

void ImageOCRWindow::undo() {
    if (!available() || !review_.undo()) return;
    refresh();
}

void ImageOCRWindow::delete_region() {
    if (!available() || !review_.delete_selected()) return;
    refresh();
}

void ImageOCRWindow::save_review() {
    if (!available() || !review_.has_image()) return;
    if (review_.selected() && !apply(true)) return;
    tk::SaveFileRequest request;
    request.default_extension = kReviewSuffix;
    request.initial_file = review_file_name(review_.image_path());
    request.types = {{kReviewTypeName, std::string("*") + kReviewSuffix}};
    const std::string chosen =
        options_.save_file ? options_.save_file(request, top_) : tk::save_file_dialog(app_, request, top_);
    if (chosen.empty()) return;
    try {
        save_review_file(path_from_utf8(chosen), review_.image_path(), review_.image(),
                         vars_->languages.get(), review_.regions());
    } catch (const std::exception& failure) {
        message(tk::BoxKind::error, "Save review", failure.what());
        return;
    }
    // Reached only when the file was written; after a failure the review still counts as unsaved.
    review_.mark_saved();
    set_status("Review saved. Keep the original image with this review file.");
}

void ImageOCRWindow::load_review() {
    if (!available()) return;
    if (!review_.has_image()) {
        message(tk::BoxKind::info, "Load review",
                "Open the original image first, then load its review file.");
        return;
    }
    const std::string chosen =
        dialogs_.open_file("Open", {{kReviewTypeName, std::string("*") + kReviewSuffix}}, top_);
    if (chosen.empty()) return;
    LoadedReview loaded;
    try {
        // Read into a local first, so a file that is refused leaves the current regions and
        // languages untouched.
        loaded = load_review_file(path_from_utf8(chosen), review_.image());
    } catch (const std::exception& failure) {
        message(tk::BoxKind::error, "Load review", failure.what());
        return;
    }
    // Taken before the regions are moved into the review, for the status line below.
    const std::size_t count = loaded.regions.size();
    review_.replace_regions(std::move(loaded.regions));
    vars_->languages.set(loaded.languages);
    refresh();
    // The status line would otherwise still tell of the review that was replaced.
    set_status("Review loaded: " + std::to_string(count) + (count == 1 ? " region" : " regions") + " from " +
               path_to_utf8(path_from_utf8(chosen).filename()) + ".");
}

}  // namespace tkv::imageocr
