// The input-source panel, the resume and capture-scope controls, the pickers
// and the conversation list.
#include <system_error>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/platform/folders.hpp"
#include "ui/main_window.hpp"

namespace tkv::ui {
namespace {

// In Tk, removing a widget from the grid keeps its grid options, so a later restore puts it back
// in the same cell with the same padding.
void set_visible(const std::vector<const tk::Widget*>& widgets, bool visible) {
    for (const auto* w : widgets) {
        try {
            if (visible)
                w->grid_restore();
            else
                w->grid_remove();
        } catch (const std::exception&) {
            // One widget that refuses never stops the rest of the switch.
        }
    }
}

// A refusal is swallowed here, so a caller that sets a row of widgets goes on to the next one.
// Direct calls to the widget's own set_state have no such cover and can throw.
void set_state(const tk::Widget& w, const char* state) {
    try {
        w.set_state(state);
    } catch (const std::exception&) {
    }
}

}  // namespace

// Copies the fields as they stand, without trimming or checking them; make_snapshot trims the
// texts and fills blank folders later.
FormValues TKVGuiApp::form() const {
    const auto& v = *v_;
    FormValues f;
    // Any other word is the web address, as the radio buttons offer no fourth.
    f.input_source = app::input_source_from_text(v.input_source.get()).value_or(app::InputSource::WebUrl);
    f.url = v.url.get();
    f.html_file = v.html_file.get();
    f.chatgpt_zip = v.chatgpt_zip.get();
    f.chatgpt_conversation = v.chatgpt_conversation.get();
    f.archive_title = v.archive_title.get();
    f.output_dir = v.output_dir.get();
    f.profile_dir = v.profile_dir.get();
    f.resume_enabled = v.resume_enabled.get();
    f.resume_folder = v.resume_folder.get();
    // A choice word that is not recognised leaves the default that FormValues was built with. The
    // direction, crop, image format and output mode below follow the same rule.
    f.scroll_strategy = scroll_strategy_from_text(v.scroll_strategy.get()).value_or(f.scroll_strategy);
    f.archive_entire_content = v.archive_entire_content.get();
    f.max_pages_text = v.max_pages.text();
    f.capture_direction =
        capture_direction_from_text(v.capture_direction.get()).value_or(f.capture_direction);
    f.crop = crop_mode_from_text(v.crop.get()).value_or(f.crop);
    // Overlap and JPEG quality travel as typed text; option_value makes them numbers when the
    // snapshot is built.
    f.overlap_px_text = v.overlap_px.text();
    f.image_format = image_format_from_text(v.image_format.get()).value_or(f.image_format);
    f.jpeg_quality_text = v.jpeg_quality.text();
    f.cover_page = v.cover_page.get();
    f.create_pdf = v.create_pdf.get();
    f.create_docx = v.create_docx.get();
    f.create_html = v.create_html.get();
    f.create_markdown = v.create_markdown.get();
    f.create_ocr = v.create_ocr.get();
    f.output_mode = output_mode_from_text(v.output_mode.get()).value_or(f.output_mode);
    f.show_browser = v.headed.get();
    f.manual_start = v.manual_start.get();
    f.hide_floating_ui = v.hide_floating_ui.get();
    return f;
}

// Brings the source panel in line with the chosen source and the resume tick. Code that changes
// either variable has to call this afterwards, because nothing is passed in: both are read afresh
// here.
void TKVGuiApp::update_input_source_controls() {
    update_capture_scope_controls();
    const std::string source = v_->input_source.get();
    const bool resume = v_->resume_enabled.get();
    // At most one of the three flags is true. Resume mode makes all of them false and so hides
    // every source row: with "chatgpt_zip" chosen and resume ticked, zip is false too. An unknown
    // word counts as the web address, as in form().
    const bool web = !resume && source != "local_html" && source != "chatgpt_zip";
    const bool html = !resume && source == "local_html";
    const bool zip = !resume && source == "chatgpt_zip";
    set_visible({&w_.url_label, &w_.url_entry}, web);
    set_visible({&w_.html_file_label, &w_.html_file_entry, &w_.browse_html_button}, html);
    set_visible({&w_.chatgpt_zip_label, &w_.chatgpt_zip_entry, &w_.browse_chatgpt_zip_button,
                 &w_.chatgpt_conversation_label, &w_.chatgpt_conversation_combo,
                 &w_.load_chatgpt_conversations_button},
                zip);
    set_state(w_.browse_html_button, html ? "normal" : "disabled");
    set_state(w_.browse_chatgpt_zip_button, zip ? "normal" : "disabled");
    set_state(w_.load_chatgpt_conversations_button, zip ? "normal" : "disabled");
    // While the form is locked, the entries and the combo keep their present state; the visibility
    // set above still follows the source.
    if (form_locked_) return;
    set_state(w_.url_entry, web ? "normal" : "disabled");
    set_state(w_.html_file_entry, html ? "normal" : "disabled");
    set_state(w_.chatgpt_zip_entry, zip ? "normal" : "disabled");
    // "readonly" lets the user pick a line from the list but not type one.
    set_state(w_.chatgpt_conversation_combo, zip ? "readonly" : "disabled");
}

// Switches the resume row first and then the source panel, whose rows depend on the same tick.
void TKVGuiApp::update_resume_controls() {
    const bool enabled = v_->resume_enabled.get();
    try {
        const char* state = enabled ? "normal" : "disabled";
        if (!form_locked_) w_.resume_folder_entry.set_state(state);
        w_.browse_resume_folder_button.set_state(state);
        for (const auto* w :
             {&w_.resume_folder_label, &w_.resume_folder_entry, &w_.browse_resume_folder_button}) {
            if (enabled)
                w->grid_restore();
            else
                w->grid_remove();
        }
    } catch (const std::exception&) {
        // A widget that refuses ends the update here, so the source panel and the status line stay
        // as they were.
        return;
    }
    update_input_source_controls();
    // The whole sentence serves as the mark of this hint: unticking resets the status only if it
    // still shows exactly this text, so a message written since then survives.
    const std::string resume_status = "Resume mode enabled. Select the interrupted archive output folder.";
    // The hint goes with the mode: left after unticking it, it would tell of a mode that is off.
    if (enabled)
        set_status(resume_status);
    else if (status() == resume_status)
        set_status("Ready.");
}

// A ZIP import takes the whole conversation, so the page limit does not apply to it. The check box
// is only disabled, its variable is not touched, and the user's own choice counts again once
// another source is picked.
void TKVGuiApp::update_capture_scope_controls() {
    const bool zip_input = v_->input_source.get() == "chatgpt_zip" && !v_->resume_enabled.get();
    if (!form_locked_) w_.archive_entire_content_check.set_state(zip_input ? "disabled" : "normal");
    // With the box unticked and a ZIP as source, entire is true and the limit row disappears.
    // Ticking resume makes zip_input false, and then the box alone decides.
    const bool entire = v_->archive_entire_content.get() || zip_input;
    w_.capture_scope_help.configure(
        {"-text",
         entire ? "Archive the complete conversation or page without entering a page count."
                : "Capture starts at the chosen browser position. Auto selects the direction; full-history "
                  "preloading stays off."});
    if (entire)
        w_.capture_limit_frame.grid_remove();
    else
        w_.capture_limit_frame.grid_restore();
}

void TKVGuiApp::browse_html_file() {
    const std::string path = dialogs_.open_file(
        "Select local HTML file", {{"HTML files", "*.html *.htm"}, {"All files", "*.*"}}, root_);
    // An empty path means that nothing was picked; the earlier file and source stay.
    if (path.empty()) return;
    v_->html_file.set(path);
    // Choosing a file also chooses its source. This has to come before the update, which reads the
    // variable to decide what to show.
    v_->input_source.set("local_html");
    update_input_source_controls();
    set_status("Local HTML file selected. Ready to archive.");
}

void TKVGuiApp::browse_chatgpt_zip_file() {
    const std::string path = dialogs_.open_file("Select official ChatGPT export ZIP",
                                                {{"ZIP archives", "*.zip"}, {"All files", "*.*"}}, root_);
    if (path.empty()) return;
    v_->chatgpt_zip.set(path);
    v_->input_source.set("chatgpt_zip");
    update_input_source_controls();
    // The rows and the path they came from are dropped together, so selected_conversation_index()
    // cannot match the new ZIP with the old list.
    conversation_rows_.clear();
    conversation_rows_zip_.clear();
    // If the combo refuses, its old lines may stay visible, but the cleared rows still force a
    // reload before an index is used.
    try {
        w_.chatgpt_conversation_combo.configure({"-values", tk::list_obj({})});
    } catch (const std::exception&) {
    }
    v_->chatgpt_conversation.set("");
    set_status("ChatGPT export ZIP selected. Click Load list, then select a conversation.");
}

void TKVGuiApp::browse_resume_folder() {
    const std::string folder =
        dialogs_.choose_folder("Select interrupted TKV output folder to resume", root_);
    if (folder.empty()) return;
    v_->resume_folder.set(folder);
    // Picking a folder ticks resume mode as well, before the update that reads the tick.
    v_->resume_enabled.set(true);
    update_resume_controls();
    // Comes after update_resume_controls(), which writes its own hint to the same status line.
    set_status("Resume folder selected. Click Start archive to continue.");
}

// Checks the field, the file and its extension before the importer is asked. Each failure shows a
// box and returns with conversation_rows_ and its path untouched, so a list loaded earlier stays
// in place.
void TKVGuiApp::load_chatgpt_conversations() {
    const std::string field = text::trim(v_->chatgpt_zip.get());
    if (field.empty()) {
        message(tk::BoxKind::error, "Missing ZIP file",
                "Select an official ChatGPT export ZIP archive first.");
        return;
    }
    const auto path = platform::expand_user(path_from_utf8(field));
    std::error_code error;
    // With the error code overload, a path that cannot be examined counts as not found instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        message(tk::BoxKind::error, "ZIP file not found",
                "The selected ZIP archive does not exist:\n" + path_to_utf8(path));
        return;
    }
    // Lower-casing lets a name such as "Export.ZIP" through.
    if (text::to_lower(path_to_utf8(path.extension())) != ".zip") {
        message(tk::BoxKind::error, "Invalid ZIP file", "Select a file with the .zip extension.");
        return;
    }
    std::vector<ConversationSummary> rows;
    try {
        // An unset service is thrown inside the try, so it reaches the user in the same box as a
        // failed import.
        if (!services_.list_conversations)
            throw std::runtime_error("The ChatGPT importer is not part of this build.");
        rows = services_.list_conversations(path);
    } catch (const std::exception& failure) {
        message(tk::BoxKind::error, "ChatGPT ZIP import error",
                std::string("Could not read conversations from the ZIP archive:\n") + failure.what());
        return;
    }
    if (rows.empty()) {
        message(tk::BoxKind::warning, "No conversations found",
                "The selected ZIP archive does not contain any conversations.");
        return;
    }
    // Rows and path change together, and only after a successful, non-empty read. The path is
    // stored in its expanded form, the form selected_conversation_index() compares.
    conversation_rows_ = std::move(rows);
    conversation_rows_zip_ = path_to_utf8(path);
    std::vector<tk::Obj> lines;
    std::vector<std::string> texts;
    for (const auto& row : conversation_rows_) {
        texts.push_back(format_conversation_line(row));
        lines.push_back(tk::string_obj(texts.back()));
    }
    w_.chatgpt_conversation_combo.configure({"-values", tk::list_obj(lines)});
    const std::string kept = text::trim(v_->chatgpt_conversation.get());
    // A chosen line that the new list also holds is kept, otherwise the first line replaces it.
    // The check for empty rows above is what makes front() valid.
    if (std::find(texts.begin(), texts.end(), kept) == texts.end())
        v_->chatgpt_conversation.set(texts.front());
    log("ChatGPT export ZIP loaded: " + std::to_string(conversation_rows_.size()) + " conversations found.");
    set_status("Conversation list loaded. Select a conversation and click Start Archive.");
}

std::optional<long long> TKVGuiApp::selected_conversation_index() {
    // The rows belong to the ZIP they were read from: a path typed since then
    // gets its own list before any index is trusted.
    const std::string zip =
        path_to_utf8(platform::expand_user(path_from_utf8(text::trim(v_->chatgpt_zip.get()))));
    // Say A.zip is loaded and the user types B.zip: the paths differ, so B is read now. If B lacks
    // the chosen line, the loader has put B's first line in the field, which no longer equals
    // kept, and the throw below stops the start. If B holds the same line, the run goes on.
    if (conversation_rows_.empty() || conversation_rows_zip_ != zip) {
        const std::string kept = text::trim(v_->chatgpt_conversation.get());
        load_chatgpt_conversations();
        // A kept choice that the new list does not hold was replaced by the first
        // line; exporting that one would be a guess, so the user chooses.
        if (!conversation_rows_.empty() && conversation_rows_zip_ == zip &&
            text::trim(v_->chatgpt_conversation.get()) != kept)
            throw UserError(
                "The conversation list was loaded from the ZIP archive. Select a conversation, "
                "then click Start Archive again.");
    }
    return conversation_index_from_line(v_->chatgpt_conversation.get());
}

}  // namespace tkv::ui
