#pragma once
// The modal review window for one image: open, recognise plainly or with Auto,
// review and edit the regions on a canvas and in a field editor, save or load a
// review file, and export a positioned Word document. The window only wires
// widgets to the review (review.hpp), the job runner and the image engine.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imageocr/docx_export.hpp"
#include "imageocr/window/canvas_geometry.hpp"
#include "imageocr/window/job_runner.hpp"
#include "imageocr/window/review.hpp"
#include "support/tk/dialogs.hpp"
#include "support/tk/photo.hpp"
#include "support/tk/save_dialog.hpp"
#include "support/tk/variable.hpp"
#include "support/tk/widget.hpp"

namespace tkv::imageocr {

/// Receives a finished export on the Tk thread, before the window closes.
using OnExported = std::function<void(const ImageDocxResult& result)>;
/// Shows a save chooser; "" when cancelled. Tests hand in a scripted one.
using SaveFileChooser =
    std::function<std::string(const tk::SaveFileRequest& request, const tk::Widget& parent)>;

/// The Open image chooser's filters: the picture types (the chooser matches them
/// in any letter case), then every file, for a picture with an unusual name.
const std::vector<tk::FileType>& image_file_types();

/// What the window needs from its opener.
struct ImageOCRWindowOptions {
    std::filesystem::path output_dir;  // where the document's save chooser starts; "~" expanded
    OnExported on_exported;
    SaveFileChooser save_file;  // empty: Tk's own chooser
};

class ImageOCRWindow {
  public:
    /// Builds and shows the window over `parent` (the main window's root, whose
    /// "clam" theme and default font are set), transient for it and holding the
    /// input grab; starts polling for job results every 100 ms. While it is open
    /// the parent's close request goes through this window's close questions.
    /// `app` and `dialogs` must outlive the window.
    ImageOCRWindow(tk::App& app, const tk::Widget& parent, tk::Dialogs& dialogs,
                   ImageOCRWindowOptions options);
    /// Destroys the window if it still exists. A running job's Tesseract runs are
    /// killed and its thread waited for; its result is dropped.
    ~ImageOCRWindow();
    ImageOCRWindow(const ImageOCRWindow&) = delete;
    ImageOCRWindow& operator=(const ImageOCRWindow&) = delete;

    /// True until the window has closed itself or was destroyed.
    bool exists() const;
    /// Raises the window above the others.
    void lift() const;
    const tk::Widget& toplevel() const { return top_; }

    // The actions behind the buttons (public so tests can reach them as clicks do).
    void open();
    void show_languages();
    void ocr(bool automatic = false);
    void convert_image_to_text();
    void save_review();
    void load_review();
    void export_document();
    /// The window's close button: refused while a job runs, asks before it drops
    /// unsaved changes.
    void close();
    /// The program's close request (the main window's close button): asks before it
    /// drops unsaved changes, then stops a running job (its Tesseract runs are
    /// killed, nothing waits for its thread) and closes. True when the window closed.
    bool close_for_program_end();
    void delete_region();
    void undo();
    /// Writes the editor into the selected region; false when nothing is
    /// selected, a job runs or the values were refused (a box said why).
    bool apply(bool refresh_after = true);

    // What tests read.
    const Review& review() const { return review_; }
    /// True from a job's start until its result is taken; stays true for a job
    /// stopped by close_for_program_end.
    bool busy() const { return jobs_.busy(); }
    std::string status() const { return vars_->status.get(); }
    /// The editor's current contents.
    EditorFields editor() const;
    const tk::Widget& canvas() const { return canvas_; }
    const tk::Widget& listbox() const { return listbox_; }
    const tk::Widget& text_field() const { return text_; }
    /// The Tk variables of the window, by their role.
    struct Vars {
        tk::StringVar languages, mode, zoom;
        tk::BoolVar preview;
        tk::StringVar status;
        tk::BoolVar bold, italic;
        tk::StringVar font, size, x, y, w, h;
        tk::BoolVar write_text;
    };
    const Vars& vars() const { return *vars_; }
    /// How many times the scaled source picture was made (kept between redraws).
    unsigned long scaled_renders() const { return scaled_renders_; }

  private:
    // Construction: the styles, then the widget tree from top to bottom.
    void configure_styles();
    void build();
    /// Sets the window's minimum size to what its controls need.
    void keep_controls_whole();
    /// The title, subtitle and quick guide above the cards.
    void build_heading(const tk::Widget& outer);
    void build_commands(const tk::Widget& outer);
    void build_tools(const tk::Widget& outer);
    /// The document preview: the canvas with its two scroll bars and its gestures.
    void build_view(const tk::Widget& split);
    void bind_canvas();
    /// The right pane, in grid rows: region list, text field, format fields, actions.
    void build_editor(const tk::Widget& split);
    void build_region_list(const tk::Widget& right);
    void build_text_field(const tk::Widget& right);
    void build_format_fields(const tk::Widget& right);
    /// The two action buttons and the help text below them; returns the help label.
    tk::Widget build_editor_actions(const tk::Widget& right);
    void build_bottom(const tk::Widget& outer);
    void take_grab();
    void route_parent_close();
    void restore_parent_close();
    /// A Tcl command running `action`, and an event binding running `handler`, on
    /// the Tk thread: nothing once the window object is gone, and a failure shows
    /// the "Image conversion" box instead of reaching Tk.
    std::string command(std::function<void()> action);
    void bind(const tk::Widget& widget, const char* sequence, tk::EventHandler handler);

    // Jobs.
    bool available();
    template <class Result>
    void start_job(std::function<Result()> work, std::function<void(Result)> done) {
        if (!available()) return;
        jobs_.start<Result>(std::move(work), std::move(done));
    }
    void poll();
    std::string languages_text() const;

    // Region list and editor.
    void refresh();
    void pick_list();
    bool select(std::size_t index, bool reload = true);
    void load_editor(const OCRRegion& region);
    bool has_unsaved_changes() const;
    void show_list_selection();

    // Canvas.
    void redraw();
    double factor() const;
    ImagePoint point(const tk::Event& event) const;
    void press(const tk::Event& event);
    void drag(const tk::Event& event);
    void release(const tk::Event& event);
    void draw_preview(double s, long long width, long long height);
    void split_text(double x);
    void preserve(const Box& box);

    void end_window();
    bool message(tk::BoxKind kind, const std::string& title, const std::string& text);
    void set_status(const std::string& text) { vars_->status.set(text); }

    tk::App& app_;
    tk::Widget parent_;
    tk::Dialogs& dialogs_;
    ImageOCRWindowOptions options_;
    tk::Widget top_;
    Review review_;
    JobRunner jobs_;
    bool closed_ = false;
    std::optional<ImagePoint> drag_;
    std::unique_ptr<Vars> vars_;
    tk::Widget canvas_, listbox_, text_;
    std::optional<tk::Photo> photo_;
    unsigned long photo_generation_ = 0;
    ScaledSize photo_size_;
    unsigned long scaled_renders_ = 0;
    std::vector<tk::Photo> preview_photos_;
    std::string fonts_prefix_;
    std::optional<std::string> parent_close_;
    std::vector<std::string> commands_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tkv::imageocr
