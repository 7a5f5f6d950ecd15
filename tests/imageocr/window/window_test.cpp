// The review window on real Tk widgets under Xvfb, opened from the main window,
// driven with real pointer events (xdotool) and real Tesseract. Message boxes and
// file choosers are scripted.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "imageocr/window/image_ocr_window.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/processes.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"
#include "support/tk/scripted_dialogs.hpp"
#include "ui/gui_main.hpp"
#include "ui/main_window.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScriptedDialogs;
using testing::Shown;

// A fatal assertion inside a helper leaves only the helper, so after a failed command the calling
// test goes on with the failure recorded.
void run(const std::vector<std::string>& argv) {
    const auto result = platform::run_process(argv);
    ASSERT_EQ(result.exit_code, 0) << argv.front() << ": " << result.err;
}

// Each test gets a fresh application and main window in its own temporary folder. Input goes in as
// pointer events or Tk calls, and results are read back from the review, the widgets and the
// recorded dialogs. Tk handles nothing by itself here: after an action a test has to pump. A
// scripted path or answer has to be queued before the click that asks for it.
class ReviewWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_ / "out");
        // Settings are kept in the temporary folder, so a run neither reads nor changes those of
        // the user.
        services_.settings_path = folder_ / "settings" / "tkv_settings.json";
        // Opening a result does nothing here, so no outside viewer is started.
        services_.open_path = [](const fs::path&, const platform::OpenFailed&) {};
        // The request is kept so that tests can check the proposed name and folder, and the next
        // queued path is handed back as the user's choice.
        services_.save_file = [this](const tk::SaveFileRequest& request, const tk::Widget&) {
            dialogs_.save_requests.push_back(request);
            return ScriptedDialogs::next(dialogs_.save_paths);
        };
        app_ = std::make_unique<tk::App>();
        main_ = std::make_unique<ui::TKVGuiApp>(*app_, dialogs_, services_);
        main_->vars().output_dir.set(path_to_utf8(folder_ / "out"));
        // The whole main window on the screen, so that its buttons can be clicked.
        app_->call({"wm", "geometry", ".", "+0+0"});
        pump(200ms);
    }
    // The main window was built on the App and must be gone before it.
    void TearDown() override {
        main_.reset();
        app_.reset();
    }

    // A page of printed text with a heading, two lines and a framed formula.
    fs::path make_page(const std::string& name, const std::string& heading = "Revenue Summary") {
        // The tests' coordinates rest on this layout: the baselines are at y 70 for the heading,
        // 150 and 210 for the two sentences and 330 for the formula. Changing the heading gives a
        // page of the same size with other pixels.
        const fs::path path = folder_ / name;
        run({"convert",
             "-size",
             "1000x520",
             "xc:white",
             "-fill",
             "black",
             "-font",
             "DejaVu-Sans",
             "-pointsize",
             "40",
             "-annotate",
             "+40+70",
             heading,
             "-pointsize",
             "28",
             "-annotate",
             "+40+150",
             "Sales grew steadily across every region",
             "-annotate",
             "+40+210",
             "while costs remained under control.",
             "-pointsize",
             "34",
             "-annotate",
             "+120+330",
             "E = m c2 + x / y",
             "-stroke",
             "black",
             "-strokewidth",
             "3",
             "-draw",
             "line 40,420 960,420",
             path_to_utf8(path)});
        return path;
    }

    // Events from xdotool travel through the X server and are handled inside update(), so waiting
    // with a plain sleep would leave them queued.
    void pump(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            app_->update();
            std::this_thread::sleep_for(5ms);
        }
    }
    // The condition is tested before the first update, so one that already holds returns at once.
    // A timeout gives false rather than a failure, and the caller decides what that means.
    bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            app_->update();
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // The button, check button or radio button with this text under `top`.
    tk::Widget control(const tk::Widget& top, const std::string& text) {
        // The search goes down one branch before it tries the next. When nothing matches, the
        // result is an invalid widget, which click() turns into a test failure.
        for (const auto& child : top.children()) {
            const std::string type = child.widget_class();
            // The class is checked first because asking for -text raises a Tcl error on a widget
            // without that option. It also keeps a label with the same words from being taken for
            // the button.
            if ((type == "TButton" || type == "TCheckbutton" || type == "TRadiobutton") &&
                child.cget("-text") == text)
                return child;
            if (auto found = control(child, text); found.valid()) return found;
        }
        return {};
    }

    // The first widget of Tk class `type` under `top`, in creation order.
    tk::Widget of_class(const tk::Widget& top, const std::string& type) {
        // A child is compared before its own descendants, and an invalid widget is returned when
        // the class does not occur.
        for (const auto& child : top.children()) {
            if (child.widget_class() == type) return child;
            if (auto found = of_class(child, type); found.valid()) return found;
        }
        return {};
    }

    // A real click: the pointer moves over the widget's point (x, y) and button 1 goes down and up.
    void click_at(const tk::Widget& widget, int x, int y) {
        // Pending layout has to be settled first, or the root coordinates read next could be those
        // of an earlier arrangement.
        app_->update();
        run({"xdotool", "mousemove", std::to_string(widget.winfo_int("rootx") + x),
             std::to_string(widget.winfo_int("rooty") + y), "click", "1"});
        // xdotool returns once the events are sent. The pause lets Tk receive them and run the
        // handlers before the test looks at the outcome.
        pump(150ms);
    }
    void click(const tk::Widget& widget) {
        ASSERT_TRUE(widget.valid());
        click_at(widget, widget.winfo_int("width") / 2, widget.winfo_int("height") / 2);
    }
    // The search starts at the review window, so a button of the main window with the same text is
    // not hit.
    void click(const std::string& text) { click(control(window().toplevel(), text)); }

    // Canvas widget coordinates of an image point at the current zoom (view not scrolled).
    std::pair<int, int> on_canvas(double x, double y) {
        // The zoom is text such as "75%"; stod stops at the percent sign, giving a scale of 0.75.
        // At that zoom the image point (100, 280) lies at (75, 210).
        const double s = std::stod(window().vars().zoom.get()) / 100;
        // canvasx and canvasy give the canvas coordinate at the widget's top left corner, which is
        // taken off to get from canvas to widget coordinates.
        const double origin_x = std::stod(window().canvas().call_text({"canvasx", 0}));
        const double origin_y = std::stod(window().canvas().call_text({"canvasy", 0}));
        return {static_cast<int>(x * s - origin_x), static_cast<int>(y * s - origin_y)};
    }
    void click_image(double x, double y) {
        const auto [cx, cy] = on_canvas(x, y);
        click_at(window().canvas(), cx, cy);
    }
    void drag_image(double x0, double y0, double x1, double y1) {
        app_->update();
        const tk::Widget& canvas = window().canvas();
        const int rx = canvas.winfo_int("rootx"), ry = canvas.winfo_int("rooty");
        const auto [ax, ay] = on_canvas(x0, y0);
        const auto [bx, by] = on_canvas(x1, y1);
        run({"xdotool", "mousemove", std::to_string(rx + ax), std::to_string(ry + ay), "mousedown", "1"});
        pump(50ms);
        // The pointer travels in four steps instead of jumping, so the canvas sees motion between
        // press and release as in a drag by hand. The fourth step lands exactly on the end point.
        for (int step = 1; step <= 4; ++step) {
            run({"xdotool", "mousemove", std::to_string(rx + ax + (bx - ax) * step / 4),
                 std::to_string(ry + ay + (by - ay) * step / 4)});
            pump(30ms);
        }
        run({"xdotool", "mouseup", "1"});
        pump(150ms);
    }
    void choose_tool(const std::string& tool) {
        // The tool buttons carry the same text as the value they store, so one string finds the
        // button and checks that the click reached it.
        click(tool);
        ASSERT_EQ(window().vars().mode.get(), tool);
    }

    ImageOCRWindow& open_window() {
        const tk::Widget& button = main_->widgets().image_button;
        main_->widgets().form_canvas.call({"yview", "moveto", 1.0});  // the button sits at the form's end
        click(button);
        // The pointer is null until the main window has made a review window, hence the test
        // before exists(). A fatal assertion cannot be used in a function that returns a
        // reference, so failure is an exception.
        if (!pump_until([&] { return main_->image_ocr_window() && main_->image_ocr_window()->exists(); }))
            throw std::runtime_error("the review window did not open");
        pump(300ms);
        return window();
    }
    // Dereferences without a check, so open_window() must have been called first.
    ImageOCRWindow& window() { return *main_->image_ocr_window(); }
    void open_image(const fs::path& path) {
        // The chooser takes its answer while the click is being handled, so the path has to be in
        // the queue by then.
        dialogs_.open_paths.push_back(path_to_utf8(path));
        click("Open image...");
        // Being idle is not enough on its own, since it may also hold before loading starts; the
        // review must name the new path too.
        ASSERT_TRUE(pump_until([&] { return !window().busy() && window().review().image_path() == path; }));
    }
    void finish_job(std::chrono::seconds limit = 120s) {
        // The job must already have been started by the click before this call, otherwise an idle
        // window passes at once.
        ASSERT_TRUE(pump_until([&] { return !window().busy(); }, limit));
        pump(150ms);
    }
    const Shown* last_box(const std::string& title) {
        // Searched from the newest, so a title that came up several times gives its latest box.
        // Null means it was never shown.
        for (auto it = dialogs_.boxes.rbegin(); it != dialogs_.boxes.rend(); ++it)
            if (it->title == title) return &*it;
        return nullptr;
    }
    // Pictures are passed over, so a word that has been covered by a preserved picture is no
    // longer found. The index holds until the regions next change.
    std::optional<std::size_t> region_with(const std::string& word) {
        const auto& regions = window().review().regions();
        for (std::size_t i = 0; i < regions.size(); ++i)
            if (regions[i].is(RegionKind::text) && regions[i].text().find(word) != std::string::npos)
                return i;
        return std::nullopt;
    }
    void screenshot_if_asked(const std::string& name) {
        // Pictures are taken only when this variable names a folder, so an ordinary run spends no
        // time on them.
        const char* folder = std::getenv("TKV_WINDOW_SCREENSHOTS");
        if (!folder) return;
        pump(300ms);
        run({"import", "-window", window().toplevel().winfo("id"), (fs::path(folder) / name).string()});
    }

    const tkv::testing::TempFolder temp_{"tkv-review-window"};
    // Refers into temp_, which therefore has to be declared above it.
    const fs::path& folder_ = temp_.path();
    ui::Services services_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<tk::App> app_;
    // Declared after the objects it is built from, so that it is destroyed before them even when
    // TearDown has not run.
    std::unique_ptr<ui::TKVGuiApp> main_;
};

TEST_F(ReviewWindow, TheRealSaveChooserProposesTheNameAndTypes) {
    tk::SaveFileRequest request;
    request.title = "Save reviewed image as DOCX";
    request.default_extension = ".docx";
    request.initial_file = "scan_OCR.docx";
    request.initial_dir = path_to_utf8(folder_ / "out");
    request.types = {{"Word document", "*.docx"}};
    std::string proposed, title;
    // The chooser waits in its own event loop until it is closed, so the look inside has to be
    // scheduled beforehand. The callback runs while the call further down is still waiting, which
    // keeps the captured locals alive.
    app_->after(400ms, [&] {
        const std::string dialog = ".__tk_filedialog";
        // An error must not leave the callback early: without the line after this block the
        // chooser would stay open and the test would hang.
        try {
            title = app_->call_text({"wm", "title", dialog});
            // Under X11 the chooser is written in Tcl and keeps its state in this array, so the
            // proposed name can be read without any typing. The name of the array is internal to
            // Tk.
            proposed = app_->call_text({"set", "::tk::dialog::file::__tk_filedialog(selectFile)"});
        } catch (const tk::TclError& error) {
            ADD_FAILURE() << error.what();
        }
        app_->call({"set", "::tk::Priv(selectFilePath)", ""});  // Cancel
    });
    EXPECT_EQ(tk::save_file_dialog(*app_, request, tk::root_widget(*app_)), "");
    EXPECT_EQ(title, "Save reviewed image as DOCX");
    EXPECT_EQ(proposed, "scan_OCR.docx");
}

TEST_F(ReviewWindow, TheRealOpenChooserListsPicturesInAnyLetterCaseAndOffersAllFiles) {
    ImageOCRWindow& w = open_window();
    const fs::path pictures = folder_ / "pictures";
    fs::create_directories(pictures);
    // The extensions appear in both letter cases, and the text file may show up only under all
    // files. The content is never decoded, as listing goes by name.
    for (const char* name : {"PHOTO.JPG", "SHOT.PNG", "scan.tiff", "shot.png", "notes.txt"})
        write_file_atomic(pictures / name, "x");
    const std::string dialog = w.toplevel().path() + ".__tk_filedialog";
    const std::string data = "::tk::dialog::file::__tk_filedialog";
    // The names the chooser shows, as its icon list holds them.
    const auto listed = [&] {
        const std::string icons = app_->call_text({"set", data + "(icons)"});
        std::vector<std::string> names;
        const int count = std::stoi(app_->call_text({icons, "index", "end"}));
        for (int i = 0; i < count; ++i) names.push_back(app_->call_text({icons, "get", i}));
        // Sorted by character code, capitals first, so the expected lists do not depend on the
        // order in which the chooser arranges its icons.
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> images, everything, filters;
    app_->after(500ms, [&] {
        try {
            images = listed();
            // Ten characters are enough for the name of a type and leave the long list of patterns
            // out of the comparison.
            for (const auto& type : tk::list_items(app_->call({"set", data + "(-filetypes)"})))
                filters.push_back(tk::list_items(type)[0].text().substr(0, 10));
            // Index 1 is the second type, all files. The filter is switched with the chooser's own
            // procedures, so the list can be read again while it is still open.
            app_->call({"::tk::dialog::file::SetFilter", dialog,
                        app_->call({"lindex", app_->call({"set", data + "(-filetypes)"}), 1})});
            app_->call({"::tk::dialog::file::Update", dialog});
            everything = listed();
        } catch (const tk::TclError& error) {
            ADD_FAILURE() << error.what();
        }
        app_->call({"set", "::tk::Priv(selectFilePath)", ""});  // Cancel
    });
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const std::string previous = app_->call_text({"pwd"});
    app_->call({"cd", pictures.string()});  // the chooser starts in the working folder
    // The fixture's scripted dialogs never show a chooser, so this test goes to the real ones.
    tk::TkDialogs real(*app_);
    EXPECT_EQ(real.open_file("Select an image or screenshot", image_file_types(), w.toplevel()), "");
    app_->call({"cd", previous});
    EXPECT_EQ(images, (std::vector<std::string>{"PHOTO.JPG", "SHOT.PNG", "scan.tiff", "shot.png"}));
    // Tk shows each type's name followed by its first patterns.
    EXPECT_EQ(filters, (std::vector<std::string>{"Images (*.", "All files "}));
    EXPECT_EQ(everything,
              (std::vector<std::string>{"PHOTO.JPG", "SHOT.PNG", "notes.txt", "scan.tiff", "shot.png"}));
}

// Every widget below `top`, depth first.
void descendants(const tk::Widget& top, std::vector<tk::Widget>& out) {
    // Results are appended to what out already holds, and top itself is not among them.
    for (const auto& child : top.children()) {
        out.push_back(child);
        descendants(child, out);
    }
}

TEST_F(ReviewWindow, OpensEmptyOverTheMainWindowAndOnlyOnce) {
    ImageOCRWindow& w = open_window();
    const std::string top = w.toplevel().path();
    EXPECT_EQ(app_->call_text({"wm", "title", top}), "Kestrune TKV - Image / screenshot to editable DOCX");
    // Being transient for the main window and holding the grab makes the review modal: clicks on
    // the main window do not reach its buttons.
    EXPECT_EQ(app_->call_text({"wm", "transient", top}), ".");
    EXPECT_EQ(app_->call_text({"grab", "current"}), top);
    EXPECT_EQ(w.vars().mode.get(), "Select");
    EXPECT_EQ(w.vars().zoom.get(), "75%");
    EXPECT_EQ(w.vars().languages.get(), "eng+ces");
    EXPECT_EQ(w.vars().size.get(), "15");
    EXPECT_EQ(w.status(), "Open an image. Run OCR, mark equations, then review text before saving DOCX.");
    EXPECT_EQ(w.listbox().call_text({"size"}), "0");
    // Asking again while the window exists must lead back to the same object, which the comparison
    // of addresses shows.
    main_->open_image_ocr();
    EXPECT_EQ(&window(), &w);
    // Without an image the recognition buttons do nothing and say nothing.
    click("Run OCR");
    click("Load review...");
    ASSERT_NE(last_box("Load review"), nullptr);
    EXPECT_EQ(last_box("Load review")->text, "Open the original image first, then load its review file.");
    // One box after two clicks: the recognition button stayed silent and loading gave the only
    // message.
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
    // At its smallest every control is whole and inside the window.
    app_->call({"wm", "geometry", top, "700x400"});
    pump(300ms);
    const auto min = tk::list_items(app_->call({"wm", "minsize", top}));
    ASSERT_EQ(min.size(), 2u);
    EXPECT_EQ(w.toplevel().winfo_int("width"), std::stoi(min[0].text()));
    EXPECT_EQ(w.toplevel().winfo_int("height"), std::stoi(min[1].text()));
    EXPECT_GE(w.toplevel().winfo_int("width"), 960);
    EXPECT_GE(w.toplevel().winfo_int("height"), 650);
    screenshot_if_asked("smallest.png");
    std::vector<tk::Widget> parts;
    descendants(w.toplevel(), parts);
    const int right = w.toplevel().winfo_int("rootx") + w.toplevel().winfo_int("width");
    const int bottom = w.toplevel().winfo_int("rooty") + w.toplevel().winfo_int("height");
    for (const auto& part : parts) {
        // Only controls with a fixed natural size are measured. The canvas, the region list and
        // the text field may give up space.
        const std::string type = part.widget_class();
        if (type != "TButton" && type != "TCheckbutton" && type != "TRadiobutton" && type != "TEntry" &&
            type != "TCombobox" && type != "TLabel")
            continue;
        const std::string name = type + " " + part.path();
        EXPECT_EQ(part.winfo("ismapped"), "1") << name;
        // A control narrower than it requests would have its caption cut off, even though it is
        // mapped and inside the window.
        EXPECT_GE(part.winfo_int("width"), part.winfo_int("reqwidth")) << name;
        EXPECT_GE(part.winfo_int("height"), part.winfo_int("reqheight")) << name;
        EXPECT_LE(part.winfo_int("rootx") + part.winfo_int("width"), right) << name;
        EXPECT_LE(part.winfo_int("rooty") + part.winfo_int("height"), bottom) << name;
    }
    // An untouched window closes through its close button without a question; the
    // main window then opens a new one. The pointer has left the button that opened
    // it, which is no longer drawn as under the pointer.
    run({"xdotool", "mousemove", "1", "1"});
    pump(100ms);
    // wm protocol returns the script registered for the close button, and running it at global
    // level does what the window manager would do on a click.
    app_->call({"uplevel", "#0", app_->call_text({"wm", "protocol", top, "WM_DELETE_WINDOW"})});
    pump(100ms);
    EXPECT_FALSE(w.exists());
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
    // The grab must be released with the window, or the main window would stay deaf to clicks.
    EXPECT_EQ(app_->call_text({"grab", "current"}), "");
    EXPECT_EQ(main_->widgets().image_button.call_text({"instate", "active"}), "0");
}

TEST_F(ReviewWindow, AtItsDefaultSizeTheRightPaneShowsEveryPartWhole) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    click("Auto");
    finish_job();
    pump(300ms);
    EXPECT_EQ(w.toplevel().winfo_int("width"), 1220);
    EXPECT_EQ(w.toplevel().winfo_int("height"), 850);
    screenshot_if_asked("default.png");
    // The pane is reached as the parent of the region list, so the list has to remain its direct
    // child.
    const tk::Widget pane(*app_, w.listbox().winfo("parent"));
    const int bottom = pane.winfo_int("rooty") + pane.winfo_int("height");
    const int right = pane.winfo_int("rootx") + pane.winfo_int("width");
    std::vector<tk::Widget> parts;
    descendants(pane, parts);
    // Guards the loop below: with an empty or wrong pane it would check nothing and still pass.
    ASSERT_GT(parts.size(), 20u);
    for (const auto& part : parts) {
        const std::string name = part.widget_class() + " " + part.path();
        EXPECT_EQ(part.winfo("ismapped"), "1") << name;
        EXPECT_LE(part.winfo_int("rooty") + part.winfo_int("height"), bottom) << name;
        EXPECT_LE(part.winfo_int("rootx") + part.winfo_int("width"), right) << name;
        // Nothing is squeezed below what it asks for, but the list, which takes what is left.
        if (part.path() != w.listbox().path()) {
            EXPECT_GE(part.winfo_int("height"), part.winfo_int("reqheight")) << name;
            EXPECT_GE(part.winfo_int("width"), part.winfo_int("reqwidth")) << name;
        }
    }
    // The list shows at least its four lines.
    const int line = std::stoi(app_->call_text({"font", "metrics", "TkvOcrBody", "-linespace"}));
    // The list takes what the other parts leave over, so its own request says little; its height
    // is compared with four lines of its font.
    EXPECT_GE(w.listbox().winfo_int("height"), 4 * line) << w.listbox().winfo_int("height");
}

TEST_F(ReviewWindow, OpenAutoEditSplitPreserveUndoSaveReloadAndExport) {
    const fs::path page = make_page("page.png");
    ImageOCRWindow& w = open_window();
    open_image(page);
    EXPECT_EQ(w.status(), "page.png - 1000 x 520. Run OCR to create editable text.");
    EXPECT_EQ(dialogs_.open_types, image_file_types());

    click("Auto");
    EXPECT_TRUE(w.busy());
    w.ocr(false);  // a second start while the first runs
    EXPECT_EQ(w.status(), "Please wait for the current operation to finish.");
    finish_job();
    ASSERT_FALSE(w.review().regions().empty());
    // rfind with position 0 is a test for the beginning. The rest of the message depends on what
    // was recognised and is left open.
    EXPECT_EQ(w.status().rfind("Auto: ", 0), 0u) << w.status();
    // However many regions recognition finds, their arrival is one step for Undo.
    EXPECT_EQ(w.review().undo_depth(), 1u);
    const auto sales = region_with("Sales");
    ASSERT_TRUE(sales) << w.status();
    EXPECT_EQ(w.listbox().call_text({"size"}), std::to_string(w.review().regions().size()));

    // Select on the canvas, type, apply.
    Box box = w.review().regions()[*sales].box();
    // The middle of the recognised box is clicked, so this also checks that the drawing and the
    // hit test agree at the current zoom.
    click_image((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    ASSERT_EQ(w.review().selected(), sales);
    EXPECT_EQ(w.editor().text, w.review().regions()[*sales].text());
    screenshot_if_asked("auto-selected.png");
    click("Layout preview");
    screenshot_if_asked("layout-preview.png");
    // The preview is switched off again, and the selection has to survive both changes since the
    // next lines edit the selected region.
    click("Layout preview");
    w.text_field().call({"delete", "1.0", "end"});
    w.text_field().call({"insert", "1.0", "Sales grew steadily across all regions"});
    click("Apply changes");
    EXPECT_EQ(w.review().regions()[*sales].text(), "Sales grew steadily across all regions");
    // The word boxes described the recognised text and no longer fit what was typed.
    EXPECT_FALSE(w.review().regions()[*sales].has_words());
    EXPECT_EQ(w.review().regions()[*sales].fields["confidence"], 100);

    // Split the edited line at its middle: it is cut at a space of the typed text.
    const std::size_t before_split = w.review().regions().size();
    choose_tool("Split text");
    box = w.review().regions()[*sales].box();
    click_image((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    ASSERT_EQ(w.review().regions().size(), before_split + 1);
    EXPECT_EQ(w.status(), "Text split. You can now apply bold, italic or a different font to each part.");
    // The right-hand part becomes the selection, one index after the part that keeps the old
    // place.
    EXPECT_EQ(w.review().selected(), *sales + 1);
    // The cut removes exactly one space, so joining the parts with one gives back the whole line.
    EXPECT_EQ(w.review().regions()[*sales].text() + " " + w.review().regions()[*sales + 1].text(),
              "Sales grew steadily across all regions");

    // Drag a picture over the formula line (the press commits the editor first).
    click("Apply changes");
    // Taken after Apply, so the commit made by the coming press finds nothing left to change and
    // the comparison after Undo can be exact.
    const Json before_preserve = regions_to_json(w.review().regions());
    choose_tool("Preserve image");
    drag_image(100, 280, 620, 350);
    finish_job();
    EXPECT_EQ(w.status().rfind("Image region preserved.", 0), 0u) << w.status();
    ASSERT_TRUE(w.review().selected());
    const OCRRegion& picture = w.review().selected_region();
    EXPECT_TRUE(picture.is(RegionKind::image));
    // A preserved box may grow over pictures that it meets, so the sides are compared as at least
    // as wide as the drag.
    EXPECT_LE(picture.box().x0, 100);
    EXPECT_GE(picture.box().x1, 620);

    click("Undo");
    // Undo has to bring back the whole list as it was, including any text regions the picture had
    // replaced.
    EXPECT_EQ(regions_to_json(w.review().regions()), before_preserve);
    EXPECT_FALSE(w.review().selected());
    EXPECT_EQ(w.editor().text, "");  // nothing selected: the editor shows no region's text
    EXPECT_EQ(w.editor().x, "");

    // Save the review, change it, load it back.
    const fs::path review_path = folder_ / "page.tkv-ocr.json";
    dialogs_.save_paths.push_back(path_to_utf8(review_path));
    click("Save review...");
    ASSERT_TRUE(fs::exists(review_path));
    // The name is proposed from that of the image, with its extension replaced.
    EXPECT_EQ(dialogs_.save_requests.back().initial_file, "page.tkv-ocr.json");
    EXPECT_EQ(w.status(), "Review saved. Keep the original image with this review file.");
    EXPECT_FALSE(w.review().dirty());
    choose_tool("Select");
    // The box is still that of the line before it was split. Two pixels in from its left edge lies
    // within the first part, which begins there.
    click_image(box.x0 + 2, (box.y0 + box.y1) / 2);
    click("Delete region");
    // The split had added one region and the deletion removes one, so the count is back where it
    // was.
    EXPECT_EQ(w.review().regions().size(), before_split);
    dialogs_.open_paths.push_back(path_to_utf8(review_path));
    click("Load review...");
    EXPECT_EQ(regions_to_json(w.review().regions()), before_preserve);
    // Loading replaces what was on the page and counts as a change, even though the result equals
    // the file.
    EXPECT_TRUE(w.review().dirty());
    EXPECT_EQ(w.status(), "Review loaded: " + std::to_string(w.review().regions().size()) +
                              " regions from page.tkv-ocr.json.");

    // Export with the text file; the result lands in the main window.
    click("Also save recognized text (.txt)");
    ASSERT_TRUE(w.vars().write_text.get());
    const fs::path docx = folder_ / "out" / "page_OCR.docx";
    const fs::path text_file = folder_ / "out" / "page_OCR.txt";
    // A text file in the way brings up the question about replacing it; the document itself does
    // not exist yet.
    write_file_atomic(text_file, "an earlier text");
    dialogs_.save_paths.push_back(path_to_utf8(docx));
    dialogs_.answers.push_back(false);  // keep the earlier text: nothing is written
    click("Save DOCX...");
    ASSERT_NE(last_box("Replace text file"), nullptr);
    EXPECT_EQ(last_box("Replace text file")->text, "The accompanying TXT already exists. Replace it?");
    EXPECT_FALSE(w.busy());
    // Refusing to replace the text stops the whole export, so no document appears without its
    // text.
    EXPECT_FALSE(fs::exists(docx));
    dialogs_.save_paths.push_back(path_to_utf8(docx));
    const std::size_t boxes_before = dialogs_.boxes.size() + 1;  // the question again, answered Yes
    click("Save DOCX...");
    EXPECT_EQ(dialogs_.save_requests.back().initial_file, "page_OCR.docx");
    EXPECT_EQ(dialogs_.save_requests.back().initial_dir, path_to_utf8(folder_ / "out"));
    // The export runs as a job and closes the window when it succeeds, so the closing is what to
    // wait for.
    ASSERT_TRUE(pump_until([&] { return !main_->image_ocr_window()->exists(); }, 120s));
    // One box beyond the repeated question: the message about the finished conversion, and nothing
    // else.
    ASSERT_EQ(dialogs_.boxes.size(), boxes_before + 1);
    EXPECT_EQ(dialogs_.boxes.back().title, "Image conversion complete");
    EXPECT_EQ(dialogs_.boxes.back().text.rfind("DOCX saved: " + path_to_utf8(docx) + "\nPages: 1\n", 0), 0u);
    ASSERT_TRUE(fs::exists(docx));
    ASSERT_TRUE(fs::exists(text_file));
    EXPECT_NE(read_file(text_file).find("Sales grew"), std::string::npos);
    // The main window takes over the paths of the result, and its buttons follow from them. No PDF
    // was made, so that button stays disabled.
    EXPECT_EQ(main_->last_run().docx_path, path_to_utf8(docx));
    EXPECT_EQ(main_->last_run().ocr_path, path_to_utf8(text_file));
    EXPECT_EQ(main_->last_run().output_folder, path_to_utf8(folder_ / "out"));
    EXPECT_EQ(main_->widgets().open_docx_button.state(), "normal");
    EXPECT_EQ(main_->widgets().open_ocr_button.state(), "normal");
    EXPECT_EQ(main_->widgets().open_pdf_button.state(), "disabled");
    EXPECT_EQ(main_->status(), "Image converted to editable DOCX.");
    EXPECT_NE(main_->log_text().find("Image OCR: "), std::string::npos);
    EXPECT_NE(main_->log_text().find(" preserved image regions. DOCX: " + path_to_utf8(docx)),
              std::string::npos);
    EXPECT_EQ(app_->call_text({"grab", "current"}), "");
}

TEST_F(ReviewWindow, AFailedJobKeepsTheReview) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    choose_tool("Add text");
    drag_image(40, 20, 400, 90);
    ASSERT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.review().selected(), 0u);
    const Json regions = regions_to_json(w.review().regions());
    // A language that is not installed lets the start succeed and makes the job itself fail.
    w.vars().languages.set("klingon");
    // No answer is queued, and the scripted question then counts as answered with Yes.
    click("Run OCR");  // asks before replacing, then fails
    finish_job();
    EXPECT_EQ(w.status(), "Operation failed; your current review has been retained.");
    ASSERT_NE(last_box("Image conversion"), nullptr);
    EXPECT_EQ(last_box("Image conversion")->text.rfind("Choose installed OCR languages. Available: ", 0), 0u);
    EXPECT_EQ(regions_to_json(w.review().regions()), regions);
    // The one step belongs to the added region. A failed job must not leave a step of its own.
    EXPECT_EQ(w.review().undo_depth(), 1u);
    // A failed export keeps the window open with the review as it was.
    w.vars().languages.set("eng");
    w.text_field().call({"insert", "1.0", "typed"});
    const fs::path taken = folder_ / "out" / "taken.docx";
    fs::create_directories(taken);  // a folder stands where the document should go
    dialogs_.save_paths.push_back(path_to_utf8(taken));
    click("Save DOCX...");
    // Applying comes before the export starts, so the typed text is kept in the review even though
    // the export then fails.
    EXPECT_EQ(w.review().regions()[0].text(), "typed");  // the editor was applied first
    finish_job();
    EXPECT_TRUE(w.exists());
    EXPECT_EQ(w.status(), "Operation failed; your current review has been retained.");
    EXPECT_EQ(w.review().regions().size(), 1u);
    // The main window learns of a result only when there is one.
    EXPECT_EQ(main_->last_run().docx_path, "");
}

TEST_F(ReviewWindow, APreservedPictureTurnsBackIntoTextAndUndoRestoresIt) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    click("Run OCR");
    finish_job();
    const Shown* failure = last_box("Image conversion");
    // Position 1 means that a single digit stands before these words, so between one and nine
    // regions are expected on this page.
    EXPECT_EQ(w.status().find(" text regions found."), 1u)
        << w.status() << (failure ? "\n" + failure->text : "");
    ASSERT_TRUE(region_with("costs"));
    choose_tool("Preserve image");
    // This covers the second sentence, whose baseline is at y 210, and leaves the first one at 150
    // alone.
    drag_image(30, 180, 560, 220);
    finish_job();
    ASSERT_TRUE(w.review().selected());
    EXPECT_TRUE(w.review().selected_region().is(RegionKind::image));
    // The picture has taken the place of the text beneath it, so the word is no longer in any text
    // region.
    EXPECT_FALSE(region_with("costs"));
    const std::size_t with_picture = w.review().regions().size();
    click("Convert selected image to text");
    finish_job();
    EXPECT_EQ(w.status(),
              "Image converted to editable text. Review the recognition; Undo restores the image.");
    EXPECT_TRUE(region_with("costs"));
    // Turning the picture into text is one step, however many regions recognition found inside it.
    click("Undo");
    EXPECT_EQ(w.review().regions().size(), with_picture);
    EXPECT_FALSE(region_with("costs"));
    // The recognised languages replace what was typed.
    w.vars().languages.set("deu");
    click("Installed languages");
    finish_job();
    EXPECT_EQ(w.vars().languages.get(), "eng+ces");
    ASSERT_NE(last_box("Installed OCR languages"), nullptr);
    const std::string shown = last_box("Installed OCR languages")->text;
    EXPECT_EQ(shown.rfind("Installed: ", 0), 0u);
    EXPECT_NE(
        shown.find("\n\nSelected: eng+ces\nFor Czech text, install the ces language data if it is missing."),
        std::string::npos);
}

TEST_F(ReviewWindow, AReviewForOtherPixelsIsRefused) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("a.png"));
    choose_tool("Add text");
    drag_image(40, 20, 400, 90);
    const fs::path review_path = folder_ / "a.tkv-ocr.json";
    dialogs_.save_paths.push_back(path_to_utf8(review_path));
    click("Save review...");
    ASSERT_TRUE(fs::exists(review_path));
    dialogs_.answers.push_back(true);  // nothing unsaved: no question expected, the answer stays queued
    // The second page has the same size and differs only in its heading, so the refusal has to
    // come from the pixels and not from the dimensions.
    open_image(make_page("b.png", "Annual Report"));
    // The queued answer is still there, which shows that opening the image asked nothing after the
    // save.
    EXPECT_EQ(dialogs_.answers.size(), 1u);
    dialogs_.open_paths.push_back(path_to_utf8(review_path));
    click("Load review...");
    ASSERT_NE(last_box("Load review"), nullptr);
    EXPECT_EQ(last_box("Load review")->text,
              "This review belongs to a different image or an unsupported review version.");
    EXPECT_TRUE(w.review().regions().empty());
    // A refused file must leave the newly opened page as it was, without regions and without a
    // step to undo.
    EXPECT_EQ(w.review().undo_depth(), 0u);
    // The same pixels under another name load.
    fs::copy_file(folder_ / "a.png", folder_ / "copy.png");
    open_image(folder_ / "copy.png");
    dialogs_.open_paths.push_back(path_to_utf8(review_path));
    click("Load review...");
    EXPECT_EQ(w.review().regions().size(), 1u);
}

TEST_F(ReviewWindow, SelectingRedrawsOutlinesOnTheKeptScaledImage) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    choose_tool("Add text");
    drag_image(40, 20, 400, 90);
    drag_image(40, 120, 400, 180);
    choose_tool("Select");
    // Read after the drags, so whatever was rendered for them does not count.
    const unsigned long renders = w.scaled_renders();
    // The selection changes with each of these clicks, so the outlines really have to be redrawn.
    click_image(60, 40);
    click_image(60, 150);
    click_image(60, 40);
    EXPECT_EQ(w.review().selected(), 0u);
    EXPECT_EQ(w.scaled_renders(), renders);
    // Setting the variable sends no selection event, so the new zoom takes effect at the next
    // redraw, which the preview button brings about.
    w.vars().zoom.set("50%");
    click("Layout preview");  // the preview draws crops and text, not the scaled picture
    EXPECT_TRUE(w.vars().preview.get());
    EXPECT_EQ(w.scaled_renders(), renders);
    click("Layout preview");
    EXPECT_FALSE(w.vars().preview.get());
    // The kept picture was made for 75% and no longer fits, so leaving the preview costs exactly
    // one new one.
    EXPECT_EQ(w.scaled_renders(), renders + 1);
    // At 50% the page of 1000 x 520 takes 500 x 260 on the canvas.
    EXPECT_EQ(w.canvas().call_text({"cget", "-scrollregion"}), "0 0 500 260");
}

TEST_F(ReviewWindow, SelectingOnAThirtyMegapixelImageIsImmediate) {
    ImageOCRWindow& w = open_window();
    const fs::path big = folder_ / "big.png";
    // 6000 x 5000 makes thirty million pixels, enough for a new scaling on every click to be felt.
    run({"convert", "-size", "6000x5000", "xc:white", "-fill", "black", "-draw", "rectangle 100,100 900,300",
         path_to_utf8(big)});
    open_image(big);
    w.vars().zoom.set("25%");
    choose_tool("Add text");
    drag_image(100, 100, 900, 300);
    drag_image(100, 400, 900, 600);
    choose_tool("Select");
    const unsigned long renders = w.scaled_renders();
    const auto start = std::chrono::steady_clock::now();
    // A generated event is handled before the call returns, so the clock covers the handler alone.
    // A click through xdotool would add the start of a process and the fixed pause.
    app_->call({"event", "generate", w.canvas().path(), "<ButtonPress-1>", "-x", on_canvas(500, 200).first,
                "-y", on_canvas(500, 200).second});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(w.review().selected(), 0u);
    // The time limit depends on the machine; the unchanged count shows directly that nothing was
    // scaled again.
    EXPECT_EQ(w.scaled_renders(), renders);
    EXPECT_LT(took, 500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST_F(ReviewWindow, ARefusedPickKeepsTheHighlightOnTheSelectedRegion) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    choose_tool("Add text");
    drag_image(40, 20, 400, 90);
    w.text_field().call({"insert", "1.0", "alpha"});
    drag_image(40, 120, 400, 180);  // the press applies "alpha" to the first region
    ASSERT_EQ(w.review().regions().size(), 2u);
    EXPECT_EQ(w.review().regions()[0].text(), "alpha");
    EXPECT_EQ(w.review().selected(), 1u);
    // The field's own undo does not bring back the first region's text.
    try {
        // Tk raises an error when a text field has no edit to undo. Both outcomes are accepted, as
        // long as the first region's text does not come back into the editor of the second.
        w.text_field().call({"edit", "undo"});
    } catch (const tk::TclError&) {
        // nothing to undo
    }
    EXPECT_EQ(w.editor().text, "");
    // A pick that the editor refuses leaves the selection and its highlight where they were.
    w.vars().x.set("left");
    // bbox gives x, y, width and height of the row inside the list, so a few pixels from its
    // corner is a point on the first row.
    const auto row = tk::list_items(w.listbox().call({"bbox", 0}));
    ASSERT_EQ(row.size(), 4u);
    click_at(w.listbox(), std::stoi(row[0].text()) + 5, std::stoi(row[1].text()) + 2);
    ASSERT_NE(last_box("Invalid region"), nullptr);
    EXPECT_EQ(last_box("Invalid region")->text, "could not convert string to float: 'left'");
    EXPECT_EQ(w.review().selected(), 1u);
    // The list moves its highlight by itself when clicked, so after the refusal it has to be set
    // back to match the review.
    EXPECT_EQ(w.listbox().call_text({"curselection"}), "1");
    // The drag began at x 40, so this puts the valid value back before the region is deleted.
    w.vars().x.set("40");
    click("Delete region");
    ASSERT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.review().regions()[0].text(), "alpha");
}

TEST_F(ReviewWindow, UnsavedWorkIsAskedAboutAlsoFromTheMainWindowsCloseButton) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    choose_tool("Add text");
    drag_image(40, 20, 400, 90);
    w.text_field().call({"insert", "1.0", "typed before saving"});
    dialogs_.save_paths.push_back(path_to_utf8(folder_ / "saved.tkv-ocr.json"));
    click("Save review...");
    ASSERT_FALSE(w.review().dirty());
    // Saving applies the editor first, so text that was typed but never applied is in the file.
    EXPECT_NE(read_file(folder_ / "saved.tkv-ocr.json").find("\"text\": \"typed before saving\""),
              std::string::npos);
    // Typed but not applied counts as unsaved.
    w.text_field().call({"insert", "1.0", "draft"});
    dialogs_.answers.push_back(false);
    // The close button of the main window must ask on behalf of the review, since closing it would
    // take the review along.
    app_->call({"uplevel", "#0", app_->call_text({"wm", "protocol", ".", "WM_DELETE_WINDOW"})});
    ASSERT_NE(last_box("Close review"), nullptr);
    EXPECT_EQ(last_box("Close review")->text, "Close without saving the current review?");
    EXPECT_TRUE(w.exists());
    // A No has to keep both windows, not only the review.
    EXPECT_TRUE(app_->root_exists());
    dialogs_.answers.push_back(true);
    w.close();
    EXPECT_FALSE(w.exists());
    // The main window's close button is taken over only while a review is open; afterwards no
    // script is registered.
    EXPECT_EQ(app_->call_text({"wm", "protocol", ".", "WM_DELETE_WINDOW"}), "");
}

TEST_F(ReviewWindow, SourceActionsAskBeforeDiscardingAndRefuseWhatDoesNotApply) {
    ImageOCRWindow& w = open_window();
    const fs::path page = make_page("page.png");
    open_image(page);
    choose_tool("Add text");
    drag_image(40, 20, 400, 90);
    ASSERT_TRUE(w.review().dirty());
    const Json regions = regions_to_json(w.review().regions());
    // No to the discard question: no file chooser is shown.
    dialogs_.answers.push_back(false);
    // The queued path serves as a probe: a chooser that was shown after all would have used it up.
    dialogs_.open_paths.push_back(path_to_utf8(make_page("other.png", "Other")));
    click("Open image...");
    ASSERT_NE(last_box("Open image"), nullptr);
    EXPECT_EQ(last_box("Open image")->text, "Discard unsaved review changes?");
    EXPECT_EQ(dialogs_.open_paths.size(), 1u);
    // Yes, then Cancel in the chooser: the review stays whole.
    dialogs_.open_paths.clear();
    dialogs_.answers.push_back(true);
    click("Open image...");
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(w.review().image_path(), page);
    EXPECT_EQ(regions_to_json(w.review().regions()), regions);
    // Agreeing to discard must not clear anything yet. The review may go only once another image
    // has really been chosen.
    EXPECT_EQ(w.review().undo_depth(), 1u);
    EXPECT_TRUE(w.review().dirty());
    // Recognition asks before it replaces regions; No starts nothing.
    dialogs_.answers.push_back(false);
    click("Auto");
    ASSERT_NE(last_box("Run OCR"), nullptr);
    EXPECT_EQ(last_box("Run OCR")->text,
              "Replace the current regions with a new OCR result? You can undo this.");
    EXPECT_FALSE(w.busy());
    // Only a picture region turns into text.
    ASSERT_EQ(w.review().selected(), 0u);
    const std::size_t boxes = dialogs_.boxes.size();
    click("Convert selected image to text");
    EXPECT_EQ(w.status(), "Select a preserved image region first.");
    EXPECT_FALSE(w.busy());
    // The refusal is a line in the status and not a box to click away.
    EXPECT_EQ(dialogs_.boxes.size(), boxes);
    EXPECT_EQ(regions_to_json(w.review().regions()), regions);
}

// A Tesseract that waits a minute before it recognises anything, so that the job
// is surely running when the program ends; language queries go straight through.
class SlowTesseract {
  public:
    explicit SlowTesseract(const fs::path& folder) : script_(folder / "slow-tesseract") {
        // The script tells the calls apart by the word stdout among their arguments. exec lets the
        // real program take over the shell's process, so no shell is left between it and the
        // caller.
        write_file_atomic(script_,
                          "#!/bin/sh\ncase \"$*\" in *stdout*) sleep 60 ;; esac\nexec tesseract \"$@\"\n");
        // A newly written file is not executable, and without this permission it could not be
        // started.
        fs::permissions(script_, fs::perms::owner_all);
        ::setenv("TESSERACT_CMD", script_.c_str(), 1);
    }
    // Later tests in the same process would otherwise look for a script whose folder is gone.
    ~SlowTesseract() { ::unsetenv("TESSERACT_CMD"); }
    // The destructor of a copy would unset the variable while the original is still in use.
    SlowTesseract(const SlowTesseract&) = delete;
    SlowTesseract& operator=(const SlowTesseract&) = delete;
    // The script's path is part of its command line, so this finds the processes started through
    // it and no other Tesseract on the machine.
    bool recognising() const { return !tkv::testing::processes_mentioning(script_.string()).empty(); }

  private:
    fs::path script_;
};

TEST_F(ReviewWindow, EndingTheProgramDuringRecognitionStopsTheJobAtOnce) {
    ImageOCRWindow& w = open_window();
    open_image(make_page("page.png"));
    const SlowTesseract slow(folder_);
    click("Run OCR");
    ASSERT_TRUE(w.busy());
    // A busy window only says that the job was started. The test is about stopping an outside
    // program, so it waits until that program can be seen.
    ASSERT_TRUE(pump_until([&] { return slow.recognising(); }, 20s));
    // What only changes the view stays live: the zoom redraws at once.
    EXPECT_EQ(w.canvas().call_text({"cget", "-scrollregion"}), "0 0 750 390");
    // The zoom box is expected to be the first combobox created in the window.
    const tk::Widget zoom = of_class(w.toplevel(), "TCombobox");
    ASSERT_TRUE(zoom.valid());
    w.vars().zoom.set("50%");
    // This is the event Tk sends when a value is picked from the list; setting the variable alone
    // would not cause the redraw.
    app_->call({"event", "generate", zoom.path(), "<<ComboboxSelected>>"});
    EXPECT_EQ(w.canvas().call_text({"cget", "-scrollregion"}), "0 0 500 260");
    // The window itself refuses to close while the job runs.
    w.close();
    EXPECT_TRUE(w.exists());
    ASSERT_NE(last_box("Image conversion"), nullptr);
    EXPECT_EQ(last_box("Image conversion")->text,
              "Please wait for the current operation to finish before closing.");
    // The program's teardown: the main window and with it the review window go.
    const auto start = std::chrono::steady_clock::now();
    main_.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    // The script sleeps for 60 seconds, so an end within 3 cannot have waited for it.
    EXPECT_LT(took, 3s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    // Letting go of the job would also be quick, so the outside process has to be gone as well.
    EXPECT_FALSE(slow.recognising());
}

// The ids of this process's children whose program is `name`.
std::vector<int> children_named(const std::string& name) {
    std::vector<int> found;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string id = entry.path().filename().string();
        // Entries of /proc made up of digits alone are processes; the others describe the system.
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // A process may end between the listing and the reading, which is no error here.
        if (!std::getline(in, stat)) continue;
        // The name stands in parentheses and may itself contain some, so it reaches from the first
        // opening one to the last closing one.
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // For "42 (tesseract) S 17 ..." the text after the parenthesis and a blank starts with "S
        // 17", the state and the parent's id.
        std::istringstream rest(stat.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self && stat.substr(open + 1, close - open - 1) == name) found.push_back(std::stoi(id));
    }
    return found;
}

// A scanned page at 300 dpi: forty numbered lines of text and a formula.
fs::path make_large_page(const fs::path& path) {
    std::vector<std::string> argv = {"convert", "-size", "2480x3508",   "xc:white",   "-fill",
                                     "black",   "-font", "DejaVu-Sans", "-pointsize", "30"};
    // The lines are 80 pixels apart with baselines from 230 to 3350, which leaves the formula at
    // 3450 clear of them.
    for (int line = 1; line <= 40; ++line) {
        argv.insert(argv.end(),
                    {"-annotate", "+150+" + std::to_string(150 + line * 80),
                     "Line " + std::to_string(line) + " of the archived report keeps its words in order"});
    }
    argv.insert(argv.end(),
                {"-pointsize", "44", "-annotate", "+400+3450", "E = m c2 + x / y", path.string()});
    const auto made = platform::run_process(argv);
    // The function returns a path, so it cannot use a fatal assertion. An exception also keeps the
    // child process below from going on without its page.
    if (made.exit_code != 0) throw std::runtime_error("convert failed: " + made.err);
    return path;
}

TEST_F(ReviewWindow, ClosingTheProgramDuringAutoOnALargePageEndsItAtOnce) {
    // In this style the child starts the test program again instead of continuing from a bare
    // fork, which would carry over the parent's Tk connection and none of its other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program under test runs in a child that starts this test afresh; it notes
    // what it saw in the parent's folder.
    if (!std::getenv("TKV_CLOSE_MARKER")) ::setenv("TKV_CLOSE_MARKER", (folder_ / "closed-at").c_str(), 1);
    const fs::path marker = std::getenv("TKV_CLOSE_MARKER");
    // The braces run in the child alone. The exit code says how it went: 0 when closing ended the
    // program, 2 when Tesseract did not appear in time, 3 when run_until_closed returned.
    EXPECT_EXIT(
        {
            open_window();
            open_image(make_large_page(folder_ / "large.png"));
            click("Auto");
            if (!pump_until([&] { return !children_named("tesseract").empty(); }, 120s)) std::_Exit(2);
            std::ofstream out(marker);
            out << std::chrono::steady_clock::now().time_since_epoch().count() << "\n";
            for (const int pid : children_named("tesseract")) out << pid << "\n";
            out.close();
            // The window manager's close button of the main window, then the program's end.
            app_->call({"uplevel", "#0", app_->call_text({"wm", "protocol", ".", "WM_DELETE_WINDOW"})});
            ui::run_until_closed(*app_, *main_);
            std::_Exit(3);  // it returned: the end waited for the job
        },
        ::testing::ExitedWithCode(0), "");
    // Read at once, so the work of checking the marker is not counted.
    const auto ended = std::chrono::steady_clock::now();
    std::ifstream in(marker);
    long long closed_at = 0;
    // Without a marker the child never got as far as closing, and there is no time to compute.
    ASSERT_TRUE(in >> closed_at);
    // On Linux the steady clock is common to all processes, so a value noted by the child can be
    // compared with one read here.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        ended - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(closed_at)));
    RecordProperty("close_to_exit_ms", std::to_string(took.count()));
    std::cout << "closed to ended: " << took.count() << " ms\n";
    // Tesseract was reading the page when the program closed; it went with it.
    std::vector<int> readers;
    // What follows the time in the marker are the ids of the Tesseract processes seen just before
    // closing.
    for (int pid = 0; in >> pid;) readers.push_back(pid);
    // With no ids the loop below would check nothing and pass.
    ASSERT_FALSE(readers.empty());
    for (const int pid : readers) {
        // Signal 0 delivers nothing and only asks whether the process exists. A process that was
        // killed may take a moment to be cleared away, so it gets up to 100 x 20 ms = 2 seconds.
        for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
        EXPECT_NE(::kill(pid, 0), 0) << "Tesseract " << pid << " outlived the program";
    }
}

}  // namespace
}  // namespace tkv::imageocr
