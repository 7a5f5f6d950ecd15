// The review window's canvas tools, canvas drawing and document export on real Tk
// widgets under Xvfb. Pointer events are synthesised on the canvas, and the window
// sits off the visible screen, so the pointer tests that run beside these never
// meet it. Regions come in through a review file, as a user would load them.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "imageocr/window/image_ocr_window.hpp"
#include "imageocr/window/review_file.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"
#include "support/tk/scripted_dialogs.hpp"

namespace tkv::imageocr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScriptedDialogs;
using testing::Shown;

// A canvas item as the tests compare it: type, coordinates and the options that matter.
struct Item {
    std::string type, coords, outline, width, fill, font, text, image;
};

class WindowTools : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_ / "out");
        app_ = std::make_unique<tk::App>();
        app_->call({"wm", "geometry", ".", "+4000+4000"});
    }
    void TearDown() override {
        window_.reset();
        app_.reset();
    }

    void pump(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            app_->update();
            std::this_thread::sleep_for(5ms);
        }
    }
    void finish_job() {
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (window_->busy()) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the job did not finish";
            app_->update();
            std::this_thread::sleep_for(5ms);
        }
        pump(50ms);
    }

    fs::path make_image(const std::string& name, const std::vector<std::string>& drawing) {
        const fs::path path = folder_ / name;
        std::vector<std::string> argv = {"convert"};
        argv.insert(argv.end(), drawing.begin(), drawing.end());
        argv.push_back(path_to_utf8(path));
        const auto result = platform::run_process(argv);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return path;
    }

    // A new window off screen with `image` open and, when given, `regions` loaded.
    ImageOCRWindow& open_window(const fs::path& image, const char* regions = nullptr) {
        ImageOCRWindowOptions options;
        options.output_dir = folder_ / "out";
        options.on_exported = [this](const ImageDocxResult& result) {
            exported_.push_back(result);
            boxes_when_exported_ = dialogs_.boxes.size();
        };
        options.save_file = [this](const tk::SaveFileRequest& request, const tk::Widget&) {
            requests_.push_back(request);
            return ScriptedDialogs::next(dialogs_.save_paths);
        };
        window_.reset();
        window_ = std::make_unique<ImageOCRWindow>(*app_, tk::root_widget(*app_), dialogs_, options);
        app_->call({"wm", "geometry", window_->toplevel().path(), "1220x850+4000+4000"});
        pump(200ms);
        dialogs_.open_paths.push_back(path_to_utf8(image));
        window_->open();
        finish_job();
        if (regions) {
            const fs::path review = folder_ / "given.tkv-ocr.json";
            save_review_file(review, image, window_->review().image(), "eng",
                             regions_from_json(parse_json(regions)));
            dialogs_.open_paths.push_back(path_to_utf8(review));
            window_->load_review();
        }
        return *window_;
    }

    tk::Widget find(const tk::Widget& top, const std::function<bool(const tk::Widget&)>& wanted) {
        for (const auto& child : top.children()) {
            if (wanted(child)) return child;
            if (auto found = find(child, wanted); found.valid()) return found;
        }
        return {};
    }
    // Presses the button, check button or radio button with this text.
    void invoke(const std::string& text) {
        const tk::Widget control = find(window_->toplevel(), [&](const tk::Widget& w) {
            const std::string type = w.widget_class();
            return (type == "TButton" || type == "TCheckbutton" || type == "TRadiobutton") &&
                   w.cget("-text") == text;
        });
        ASSERT_TRUE(control.valid()) << text;
        control.call({"invoke"});
        pump(20ms);
    }
    // Chooses a zoom in the selector, as the user's choice does.
    void choose_zoom(const std::string& zoom) {
        const tk::Widget selector = find(window_->toplevel(), [&](const tk::Widget& w) {
            return w.widget_class() == "TCombobox" && w.cget("-textvariable") == window_->vars().zoom.name();
        });
        ASSERT_TRUE(selector.valid());
        window_->vars().zoom.set(zoom);
        app_->call({"event", "generate", selector.path(), "<<ComboboxSelected>>"});
        pump(20ms);
    }

    void mouse(const char* event, double x, double y) {
        app_->call({"event", "generate", window_->canvas().path(), event, "-x", static_cast<long long>(x),
                    "-y", static_cast<long long>(y)});
    }
    double origin(const char* axis) { return std::stod(window_->canvas().call_text({axis, 0})); }
    // Canvas widget position of an image point at the current zoom and scroll.
    std::pair<double, double> at(double x, double y) {
        const double s = std::stod(window_->vars().zoom.get()) / 100;
        return {x * s - origin("canvasx"), y * s - origin("canvasy")};
    }
    void drag(double x0, double y0, double x1, double y1) {
        const auto [ax, ay] = at(x0, y0);
        const auto [bx, by] = at(x1, y1);
        mouse("<ButtonPress-1>", ax, ay);
        mouse("<B1-Motion>", bx, by);
        mouse("<ButtonRelease-1>", bx, by);
        pump(20ms);
    }
    void click(double x, double y) { drag(x, y, x, y); }

    std::vector<Item> items(const std::string& tag = "all") {
        const tk::Widget& canvas = window_->canvas();
        std::vector<Item> out;
        for (const auto& id : tk::list_items(canvas.call({"find", "withtag", tag}))) {
            const auto option = [&](const char* name) {
                return canvas.call_text({"itemcget", id.text(), name});
            };
            Item item;
            item.type = canvas.call_text({"type", id.text()});
            item.coords = canvas.call_text({"coords", id.text()});
            if (item.type == "rectangle") {
                item.outline = option("-outline");
                item.width = option("-width");
                item.fill = option("-fill");
            } else if (item.type == "text") {
                item.font = option("-font");
                item.text = option("-text");
            } else if (item.type == "image") {
                item.image = option("-image");
            }
            out.push_back(item);
        }
        return out;
    }
    // Coordinates to two decimals, then colour and width, of the unfilled rectangles.
    std::vector<std::string> outlines() {
        std::vector<std::string> out;
        for (const auto& item : items())
            if (item.type == "rectangle" && item.fill.empty())
                out.push_back(rounded(item.coords) + " " + item.outline + " " + item.width);
        return out;
    }
    static std::string rounded(const std::string& coords) {
        std::string out;
        for (const auto& value : text::split(coords, " "))
            out += (out.empty() ? "" : " ") + fmt::format("{:.2f}", std::stod(value));
        return out;
    }
    std::string row_colour(int row) { return window_->listbox().call_text({"itemcget", row, "-foreground"}); }
    const Shown* last_box(const std::string& title) {
        for (auto it = dialogs_.boxes.rbegin(); it != dialogs_.boxes.rend(); ++it)
            if (it->title == title) return &*it;
        return nullptr;
    }

    const tkv::testing::TempFolder temp_{"tkv-window-tools"};
    const fs::path& folder_ = temp_.path();
    ScriptedDialogs dialogs_;
    std::unique_ptr<tk::App> app_;
    std::unique_ptr<ImageOCRWindow> window_;
    std::vector<ImageDocxResult> exported_;
    std::size_t boxes_when_exported_ = 0;
    std::vector<tk::SaveFileRequest> requests_;
};

TEST_F(WindowTools, DrawingWorksInImageCoordinatesOfTheScrolledZoomedView) {
    ImageOCRWindow& w = open_window(make_image("page.png", {"-size", "1000x520", "xc:white"}));
    choose_zoom("150%");
    w.canvas().call({"xview", "moveto", 0.25});
    w.canvas().call({"yview", "moveto", 0.5});
    pump(20ms);
    const double ox = origin("canvasx"), oy = origin("canvasy");
    ASSERT_GT(ox, 100);
    ASSERT_GT(oy, 100);
    invoke("Add text");
    mouse("<ButtonPress-1>", 300, 10);
    mouse("<B1-Motion>", 330, 40);
    const auto band = items("selection-drag");
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(rounded(band[0].coords),
              fmt::format("{:.2f} {:.2f} {:.2f} {:.2f}", 300 + ox, 10 + oy, 330 + ox, 40 + oy));
    EXPECT_EQ(band[0].outline, "#9b26af");
    EXPECT_EQ(band[0].width, "2.0");
    mouse("<ButtonRelease-1>", 361, 71);
    EXPECT_TRUE(items("selection-drag").empty());
    // Rounded outwards from the image point of each end.
    const Json box = Json::array({static_cast<long long>(std::floor((300 + ox) / 1.5)),
                                  static_cast<long long>(std::floor((10 + oy) / 1.5)),
                                  static_cast<long long>(std::ceil((361 + ox) / 1.5)),
                                  static_cast<long long>(std::ceil((71 + oy) / 1.5))});
    ASSERT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.review().regions()[0].fields, Json({{"kind", "text"},
                                                    {"box", box},
                                                    {"text", ""},
                                                    {"font", "Arial"},
                                                    {"size", 15},
                                                    {"bold", false},
                                                    {"italic", false},
                                                    {"confidence", 100}}));
    EXPECT_EQ(w.review().selected(), 0u);
    // The keyboard goes to the text field once the window has the focus.
    EXPECT_EQ(app_->call_text({"focus", "-lastfor", w.toplevel().path()}), w.text_field().path());
    invoke("Undo");
    EXPECT_TRUE(w.review().regions().empty());

    // A drag that leaves the image ends at its edge; a plain click makes nothing
    // but has committed what was typed for the selected region.
    choose_zoom("75%");
    drag(900, 400, 5000, 5000);
    ASSERT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.review().regions()[0].fields["box"], parse_json("[900, 400, 1000, 520]"));
    w.text_field().call({"insert", "1.0", "typed"});
    click(100, 100);
    ASSERT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.review().regions()[0].text(), "typed");
}

TEST_F(WindowTools, RegionsAreOutlinedByStateAndThePreviewRendersThem) {
    // Red left of x 30, blue right of it, and a green band over rows 0 to 10.
    const fs::path image =
        make_image("colours.png", {"-size", "200x100", "xc:blue", "-fill", "red", "-draw",
                                   "rectangle 0,0 29,99", "-fill", "lime", "-draw", "rectangle 0,0 199,10"});
    ImageOCRWindow& w = open_window(image, R"([
        {"kind": "text", "box": [10, 20, 30, 40], "text": "unsure", "confidence": 74},
        {"kind": "image", "box": [10.4, 10.6, 50.5, 30.5], "text": "", "confidence": 10},
        {"kind": "rule", "box": [60, 50, 190, 54], "text": ""},
        {"kind": "text", "box": [60, 60, 190, 90], "text": "Bold line", "size": 15, "bold": true}])");
    ASSERT_EQ(w.review().regions().size(), 4u);
    EXPECT_EQ(row_colour(0), "#a45a00");
    EXPECT_EQ(row_colour(1), "");  // a picture is never coloured
    EXPECT_EQ(w.listbox().call_text({"get", 1}), "2. Preserved image");
    EXPECT_EQ(w.listbox().call_text({"get", 2}), "3. Rule");

    choose_zoom("150%");
    EXPECT_EQ(w.canvas().call_text({"cget", "-scrollregion"}), "0 0 300 150");
    EXPECT_EQ(outlines(),
              (std::vector<std::string>{
                  "15.00 30.00 45.00 60.00 #d98200 1.0", "15.60 15.90 75.75 45.75 #138952 1.0",
                  "90.00 75.00 285.00 81.00 #5586a4 1.0", "90.00 90.00 285.00 135.00 #5586a4 1.0"}));
    const auto [cx, cy] = at(20, 30);
    mouse("<ButtonPress-1>", cx, cy);
    mouse("<ButtonRelease-1>", cx, cy);
    ASSERT_EQ(w.review().selected(), 0u);
    EXPECT_EQ(outlines()[0], "15.00 30.00 45.00 60.00 #a020c0 2.0");

    // The layout preview: a white page, the picture cropped to whole pixels, the rule
    // as a black bar, the texts in their style; only the selected region outlined.
    choose_zoom("75%");
    invoke("Layout preview");
    std::vector<Item> preview = items();
    ASSERT_EQ(preview.size(), 6u);
    EXPECT_EQ(rounded(preview[0].coords), "0.00 0.00 150.00 75.00");
    EXPECT_EQ(preview[0].fill, "white");
    EXPECT_EQ(preview[0].outline, "white");
    EXPECT_EQ(preview[1].font, "Arial -11 normal roman");
    EXPECT_EQ(preview[1].text, "unsure");
    ASSERT_EQ(preview[2].type, "image");
    EXPECT_EQ(rounded(preview[2].coords), "7.80 7.95");
    const std::string crop = preview[2].image;
    EXPECT_EQ(app_->call_text({"image", "width", crop}) + "x" + app_->call_text({"image", "height", crop}),
              "30x15");
    // The crop starts at row 11 (10.6 rounded), below the green band.
    const auto top_pixel = tk::list_items(app_->call({crop, "get", 15, 0}));
    ASSERT_EQ(top_pixel.size(), 3u);
    EXPECT_LT(std::stoi(top_pixel[1].text()), 40) << app_->call_text({crop, "get", 15, 0});
    EXPECT_EQ(preview[3].fill, "#000000");
    EXPECT_EQ(preview[3].outline, "");
    EXPECT_EQ(preview[4].font, "Arial -11 bold roman");
    EXPECT_EQ(rounded(preview[5].coords), "7.50 15.00 22.50 30.00");  // the selected region's outline
    EXPECT_EQ(preview[5].outline, "#a020c0");
}

TEST_F(WindowTools, ExportWritesTheTextFileOnlyWhenAskedAndReportsWhatItCouldNotWrite) {
    const fs::path image = make_image("scan.png", {"-size", "400x100", "xc:white"});
    // Listed right to left on one line, with a rule below.
    const char* line = R"([
        {"kind": "text", "box": [300, 10, 380, 40], "text": "right", "size": 20},
        {"kind": "text", "box": [160, 12, 240, 40], "text": "middle", "size": 20},
        {"kind": "text", "box": [20, 10, 100, 40], "text": "left", "size": 20},
        {"kind": "rule", "box": [20, 60, 380, 63], "text": ""}])";
    const fs::path docx = folder_ / "out" / "scan_OCR.docx";
    const fs::path text = folder_ / "out" / "scan_OCR.txt";
    write_file_atomic(text, "earlier");

    // Not asked for: the text file is neither asked about nor touched.
    open_window(image, line);
    dialogs_.save_paths.push_back(path_to_utf8(docx));
    const std::size_t boxes = dialogs_.boxes.size();
    window_->export_document();
    finish_job();
    ASSERT_EQ(exported_.size(), 1u);
    EXPECT_EQ(exported_[0].text_path, "");
    EXPECT_EQ(exported_[0].warning, "");
    EXPECT_EQ(boxes_when_exported_, boxes);  // handed over before the completion box
    ASSERT_EQ(dialogs_.boxes.size(), boxes + 1);
    EXPECT_EQ(dialogs_.boxes.back().title, "Image conversion complete");
    EXPECT_EQ(dialogs_.boxes.back().text,
              "DOCX saved: " + path_to_utf8(docx) +
                  "\nPages: 1\nEditable text regions: 3\nPreserved image regions: 0");
    EXPECT_FALSE(window_->exists());
    EXPECT_EQ(read_file(text), "earlier");
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_.back().title, "Save reviewed image as DOCX");
    EXPECT_EQ(requests_.back().initial_file, "scan_OCR.docx");
    EXPECT_EQ(requests_.back().initial_dir, path_to_utf8(folder_ / "out"));
    EXPECT_EQ(requests_.back().default_extension, ".docx");
    EXPECT_EQ(requests_.back().types, (std::vector<tk::FileType>{{"Word document", "*.docx"}}));

    // Asked for, over an earlier text: one line per text region, left to right.
    open_window(image, line);
    window_->vars().write_text.set(true);
    dialogs_.save_paths.push_back(path_to_utf8(docx));
    window_->export_document();
    ASSERT_NE(last_box("Replace text file"), nullptr);
    finish_job();
    ASSERT_EQ(exported_.size(), 2u);
    EXPECT_EQ(exported_[1].text_path, path_to_utf8(text));
    EXPECT_EQ(read_file(text), "left\nmiddle\nright");

    // A text file that cannot be written leaves the document saved and says why.
    open_window(image, line);
    window_->vars().write_text.set(true);
    fs::create_directories(folder_ / "out" / "blocked.txt");
    dialogs_.save_paths.push_back(path_to_utf8(folder_ / "out" / "blocked.docx"));
    window_->export_document();
    finish_job();
    ASSERT_EQ(exported_.size(), 3u);
    EXPECT_EQ(exported_[2].text_path, "");
    const std::string warning = "DOCX was saved, but TXT could not be written: ";
    EXPECT_EQ(exported_[2].warning.rfind(warning, 0), 0u) << exported_[2].warning;
    EXPECT_NE(dialogs_.boxes.back().text.find("\nPreserved image regions: 0\n\n" + warning),
              std::string::npos);
    EXPECT_TRUE(fs::exists(folder_ / "out" / "blocked.docx"));
    EXPECT_FALSE(window_->exists());
}

TEST_F(WindowTools, ExportRefusesTextThatStillNeedsReviewAndKeepsTheWindow) {
    ImageOCRWindow& w = open_window(make_image("scan.png", {"-size", "400x100", "xc:white"}), R"([
            {"kind": "text", "box": [20, 10, 100, 40], "text": "ed", "words": [], "confidence": 0,
             "needs_review": true}])");
    const fs::path docx = folder_ / "out" / "scan_OCR.docx";
    dialogs_.save_paths.push_back(path_to_utf8(docx));
    w.export_document();
    finish_job();
    EXPECT_TRUE(w.exists());
    EXPECT_EQ(w.status(), "Operation failed; your current review has been retained.");
    ASSERT_NE(last_box("Image conversion"), nullptr);
    EXPECT_EQ(last_box("Image conversion")->text,
              "Review text touching preserved images: select the orange regions and Apply changes, or delete "
              "unwanted regions.");
    EXPECT_TRUE(exported_.empty());
    EXPECT_FALSE(fs::exists(docx));
    EXPECT_TRUE(w.review().regions()[0].needs_review());
}

TEST_F(WindowTools, PreservingOverTypedTextAsksFirstAndNoChangesNothing) {
    ImageOCRWindow& w = open_window(make_image("page.png", {"-size", "1000x520", "xc:white"}));
    invoke("Add text");
    drag(40, 20, 400, 90);
    w.text_field().call({"insert", "1.0", "typed"});
    invoke("Apply changes");
    const Json before = regions_to_json(w.review().regions());
    const std::size_t depth = w.review().undo_depth();
    const std::string status = w.status();

    invoke("Preserve image");
    dialogs_.answers.push_back(false);
    drag(300, 60, 600, 200);
    ASSERT_NE(last_box("Replace edited text"), nullptr);
    EXPECT_EQ(last_box("Replace edited text")->text,
              "The selection intersects manually edited text. Those whole edited text regions will be "
              "replaced. Continue?");
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(regions_to_json(w.review().regions()), before);
    EXPECT_EQ(w.review().undo_depth(), depth);
    EXPECT_EQ(w.status(), status);

    drag(300, 60, 600, 200);  // answered Yes
    finish_job();
    ASSERT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.review().regions()[0].fields, parse_json(R"({"kind": "image", "box": [300, 60, 600, 200],
        "text": ""})"));
    EXPECT_EQ(w.review().selected(), 0u);
    EXPECT_EQ(w.status(), "Image region preserved.");

    // Splitting a picture only selects it.
    invoke("Split text");
    click(450, 100);
    EXPECT_EQ(w.review().regions().size(), 1u);
    EXPECT_EQ(w.status(), "Image region preserved.");
    invoke("Undo");
    EXPECT_EQ(regions_to_json(w.review().regions()), before);
}

}  // namespace
}  // namespace tkv::imageocr
