// The review window's construction: window manager settings, styles and the widget tree.
#include <algorithm>
#include <exception>

#include "imageocr/window/image_ocr_window.hpp"
#include "support/base/files.hpp"
#include "support/platform/folders.hpp"
#include "support/tk/fonts.hpp"
#include "support/tk/palette.hpp"

namespace tkv::imageocr {
namespace {

using tk::Args;
using tk::make_widget;
using tk::string_obj;
using tk::Widget;
using namespace tkv::tk::palette;  // the one palette that both windows share

// Colours of this window alone.
constexpr std::string_view UI_INFO_BG = "#EDF4FA";
constexpr std::string_view UI_CANVAS_BG = "#DDE3EA";
constexpr std::string_view kScrollThumb = "#C3CDD8";
constexpr std::string_view kScrollTrough = "#E8EDF2";
constexpr std::string_view kSelectionBg = "#DCEAF6";

constexpr const char* kTitle = "Kestrune TKV - Image / screenshot to editable DOCX";
constexpr const char* kFirstStatus =
    "Open an image. Run OCR, mark equations, then review text before saving DOCX.";
constexpr auto kPollInterval = std::chrono::milliseconds(100);
// Pause between two tries of take_grab.
constexpr auto kGrabRetry = std::chrono::milliseconds(20);
// The right pane's inner padding, and the help text's margin inside it.
constexpr int kRightPadding = 10;
// Used both as the wrap's allowance and beside kRightPadding, so the wrap calculation in
// build_editor has to change with the layout.
constexpr int kHelpMargin = 2;
constexpr int kMinWidth = 960, kMinHeight = 650;
// The guide's wrap width before the window has a width of its own.
constexpr int kGuideWrap = 900;
// Shared by the guide frame's padding and its wrap calculation, which subtracts it once for each
// side.
constexpr int kGuidePadding = 11;

// Flattens the pairs into the state, value, state, value list that ttk::style map takes. Ttk uses
// the first state that matches, so the order of the pairs is their priority.
tk::Obj state_map(std::initializer_list<std::pair<const char*, std::string_view>> pairs) {
    std::vector<tk::Obj> items;
    for (const auto& [state, value] : pairs) {
        items.push_back(string_obj(state));
        items.push_back(string_obj(value));
    }
    return tk::list_obj(items);
}

// A list of two distances. For -padx it means left and right, for -pady above and below; as a ttk
// -padding it means horizontal and vertical, so pad(10, 6) gives 10 at both sides and 6 above and
// below.
tk::Obj pad(int a, int b) {
    return tk::list_obj({tk::int_obj(a), tk::int_obj(b)});
}

// The canvas, list and text field share the cards' thin border, which turns the
// accent colour while the widget has the keyboard focus.
Args with_focus_ring(Args options) {
    // These are options of the classic Tk widgets; ttk widgets get their looks from the styles in
    // configure_styles.
    options.insert(options.end(), {"-highlightthickness", 1, "-highlightbackground", UI_BORDER,
                                   "-highlightcolor", UI_ACCENT});
    return options;
}

}  // namespace

// The order of the steps matters. The toplevel comes first because the rest refers to it; the
// variables exist before build() because the widgets are given their names; the styles create the
// named fonts that the list and the text field use; and the minimum size is measured once the
// widgets are there.
ImageOCRWindow::ImageOCRWindow(tk::App& app, const tk::Widget& parent, tk::Dialogs& dialogs,
                               ImageOCRWindowOptions options)
    : app_(app), parent_(parent), dialogs_(dialogs), options_(std::move(options)) {
    top_ = make_widget(app_, "toplevel", parent_);
    app_.call({"wm", "title", top_.path(), kTitle});
    app_.call({"wm", "geometry", top_.path(), "1220x850"});
    app_.call({"wm", "transient", top_.path(), parent_.path()});
    take_grab();
    options_.output_dir = platform::expand_user(options_.output_dir);
    // Without a handler of its own Tk would destroy the window on a close request, and close()
    // would not run.
    app_.call({"wm", "protocol", top_.path(), "WM_DELETE_WINDOW", command([this] { close(); })});
    // The values are matched to the members of Vars by position, so a new member needs its value
    // at the same place; two swapped values of one type would still compile. "Select" has to equal
    // one of the radio button values in build_tools for a tool to be marked at the start.
    vars_ = std::make_unique<Vars>(
        Vars{tk::StringVar(app_, "eng+ces"), tk::StringVar(app_, "Select"), tk::StringVar(app_, "75%"),
             tk::BoolVar(app_, false), tk::StringVar(app_, kFirstStatus), tk::BoolVar(app_, false),
             tk::BoolVar(app_, false), tk::StringVar(app_, "Arial"), tk::StringVar(app_, "15"),
             tk::StringVar(app_, ""), tk::StringVar(app_, ""), tk::StringVar(app_, ""),
             tk::StringVar(app_, ""), tk::BoolVar(app_, false)});
    top_.configure({"-background", UI_BG});
    configure_styles();
    build();
    keep_controls_whole();
    route_parent_close();
    // The timer can fire after this object is gone. The lambda holds a weak pointer and tests it
    // before it touches this, which would dangle by then.
    std::weak_ptr<int> alive = alive_;
    app_.after(kPollInterval, [this, alive] {
        if (alive.lock()) poll();
    });
}

// The smallest window in which every control is whole: what the widgets ask for
// (the region list at its four lines, the guide wrapped), never less than the
// design's minimum.
void ImageOCRWindow::keep_controls_whole() {
    // Requested sizes are worked out when Tk is idle; without this call the two queries below
    // could see the window before its contents were laid out.
    app_.update_idletasks();
    // Width and height are raised independently: a request of 1010 by 600 gives a minimum of 1010
    // by 650.
    app_.call({"wm", "minsize", top_.path(), std::max(kMinWidth, top_.winfo_int("reqwidth")),
               std::max(kMinHeight, top_.winfo_int("reqheight"))});
}

// No exception may leave a destructor, so errors of the Tk calls end here. After end_window this
// finds nothing left to restore or destroy and goes on to the commands.
ImageOCRWindow::~ImageOCRWindow() {
    try {
        // The parent's handler goes back first, because the one installed by route_parent_close is
        // among the commands that are forgotten below.
        restore_parent_close();
        if (app_.root_exists() && top_.exists()) {
            app_.call({"grab", "release", top_.path()});
            top_.destroy();
        }
    } catch (...) {
        // The interpreter is going away with the program.
    }
    // Done last, when the widgets that name these commands are gone. After end_window the commands
    // stay registered until this point.
    for (const auto& name : commands_) app_.forget_command(name);
}

// The tests run from the cheapest to the most dependent: the window is asked about only while the
// application's root still exists.
bool ImageOCRWindow::exists() const {
    return !closed_ && app_.root_exists() && top_.exists();
}

void ImageOCRWindow::lift() const {
    app_.call({"raise", top_.path()});
    // -force takes the keyboard focus even when another application holds it.
    app_.call({"focus", "-force", top_.path()});
}

// Wraps an action as a Tcl command and returns the name to put into -command or a protocol
// handler. Exceptions derived from std::exception become an error message here instead of passing
// into the interpreter. The name is recorded so that the destructor can remove the command.
std::string ImageOCRWindow::command(std::function<void()> action) {
    std::weak_ptr<int> alive = alive_;
    std::string name = app_.make_command([this, alive, action = std::move(action)](const tk::CommandArgs&) {
        // Tested before anything that needs this, since Tcl may still hold the name when the
        // window object is gone.
        if (!alive.lock()) return;
        try {
            action();
        } catch (const std::exception& failure) {
            message(tk::BoxKind::error, "Image conversion", failure.what());
        }
    });
    commands_.push_back(name);
    return name;
}

// X11 refuses a grab on a window that is not mapped yet; take it once it is.
void ImageOCRWindow::take_grab() {
    // Repeated on each try, because the window can be closed between two of them; this ends the
    // chain of retries.
    if (closed_ || !top_.exists()) return;
    try {
        app_.call({"grab", "set", top_.path()});
    } catch (const tk::TclError&) {
        std::weak_ptr<int> alive = alive_;
        // Retrying by timer instead of waiting in a loop lets the event loop run, which the window
        // needs to become mapped. Each refusal schedules one further try.
        app_.after(kGrabRetry, [this, alive] {
            if (alive.lock()) take_grab();
        });
    }
}

// On X11 a grab does not hold back the window manager's close button of the main
// window, so while the review is open that request asks this window's questions;
// it ends the program also during a job, which it stops instead of waiting for.
void ImageOCRWindow::route_parent_close() {
    // Read before the next call replaces it. The optional tells two cases apart: no value means
    // there is nothing to put back, while an empty text means the parent had no handler.
    parent_close_ = app_.call_text({"wm", "protocol", parent_.path(), "WM_DELETE_WINDOW"});
    app_.call({"wm", "protocol", parent_.path(), "WM_DELETE_WINDOW", command([this] {
                   // A false answer ends the request here, with the parent window open and the
                   // routing still in place.
                   if (!close_for_program_end()) return;
                   // Copied first, because restore_parent_close clears the stored value.
                   const std::string original = parent_close_.value_or("");
                   restore_parent_close();
                   // With no script to run, the parent is destroyed by hand, which is what Tk does
                   // by default on a close request. A script is run at global level, as Tk itself
                   // would run it.
                   if (original.empty())
                       app_.call({"destroy", parent_.path()});
                   else
                       app_.call({"uplevel", "#0", original});
               })});
}

void ImageOCRWindow::restore_parent_close() {
    // Called from the close route, from end_window and from the destructor. The first call that
    // gets past this test clears the stored value, so later ones do nothing and cannot overwrite a
    // handler set since.
    if (!parent_close_ || !app_.root_exists()) return;
    const std::string original = *parent_close_;
    // Cleared ahead of the Tk call, so a call that throws is not tried again.
    parent_close_.reset();
    // An empty script removes the handler and brings back Tk's default behaviour.
    if (parent_.exists()) app_.call({"wm", "protocol", parent_.path(), "WM_DELETE_WINDOW", original});
}

// Ttk finds a style's fallback by dropping the name's leading parts, so "OCR.Card.TFrame" ends at
// TFrame. The last part therefore has to stay the widget's class name, and a misspelt name in a
// widget's -style is an error when the widget is made.
void ImageOCRWindow::configure_styles() {
    tk::bind_return_to_buttons(app_);
    const std::string body = tk::named_font(app_, "TkvOcrBody", "Segoe UI", 9);
    const std::string title = tk::named_font(app_, "TkvOcrTitle", "Segoe UI Semibold", 17);
    const std::string section = tk::named_font(app_, "TkvOcrSection", "Segoe UI Semibold", 10);
    const std::string strong = tk::named_font(app_, "TkvOcrStrong", "Segoe UI Semibold", 9);
    const std::string info_title = tk::named_font(app_, "TkvOcrInfoTitle", "Segoe UI Semibold", 8);
    // The returned name is not kept because build_text_field refers to the font by this literal;
    // the list does the same with "TkvOcrBody". A renamed font has to be changed in both places.
    tk::named_font(app_, "TkvOcrText", "Segoe UI", 10);
    // Puts ttk::style in front of the arguments, so each call below starts with its subcommand,
    // configure or map.
    const auto style = [&](const Args& args) {
        Args full{"ttk::style"};
        full.insert(full.end(), args.begin(), args.end());
        app_.call(full);
    };
    style({"configure", "OCR.Page.TFrame", "-background", UI_BG});
    // Light and dark edges get the border's colour, so a theme that draws a bevel from them shows
    // one flat line.
    style({"configure", "OCR.Card.TFrame", "-background", UI_SURFACE, "-borderwidth", 1, "-relief", "solid",
           "-bordercolor", UI_BORDER, "-lightcolor", UI_BORDER, "-darkcolor", UI_BORDER});
    // Frames that only arrange controls inside a card draw no border of their own:
    // with one they showed as empty boxes beside the controls.
    style({"configure", "OCR.CardBody.TFrame", "-background", UI_SURFACE, "-borderwidth", 0, "-relief",
           "flat"});
    style({"configure", "OCR.Card.TLabel", "-background", UI_SURFACE, "-foreground", UI_TEXT});
    style({"configure", "OCR.Title.TLabel", "-background", UI_BG, "-foreground", UI_TEXT, "-font", title});
    style({"configure", "OCR.Subtitle.TLabel", "-background", UI_BG, "-foreground", UI_MUTED, "-font", body});
    style({"configure", "OCR.Section.TLabel", "-background", UI_SURFACE, "-foreground", UI_TEXT, "-font",
           section});
    style(
        {"configure", "OCR.Muted.TLabel", "-background", UI_SURFACE, "-foreground", UI_MUTED, "-font", body});
    style({"configure", "OCR.Info.TFrame", "-background", UI_INFO_BG});
    style({"configure", "OCR.InfoTitle.TLabel", "-background", UI_INFO_BG, "-foreground", UI_ACCENT, "-font",
           info_title});
    style({"configure", "OCR.Info.TLabel", "-background", UI_INFO_BG, "-foreground", UI_TEXT, "-font", body});
    // A button on a white card needs an edge and a face of its own to read as a button.
    style({"configure",   "OCR.TButton", "-background",  UI_BG,
           "-foreground", UI_TEXT,       "-borderwidth", 1,
           "-relief",     "raised",      "-bordercolor", UI_BORDER,
           "-lightcolor", UI_SURFACE,    "-darkcolor",   UI_BORDER,
           "-padding",    pad(10, 6),    "-font",        body});
    // Disabled stands first, so a disabled button keeps its grey face while the pointer is over
    // it.
    style({"map", "OCR.TButton", "-background",
           state_map(
               {{"disabled", UI_DISABLED_BG}, {"pressed", UI_CONTROL_HOVER}, {"active", UI_CONTROL_HOVER}}),
           "-foreground", state_map({{"disabled", UI_DISABLED_TEXT}})});
    // Falls back to TButton and not to OCR.TButton, since only leading parts of the name are
    // dropped. That is why padding, font and border are set again here, and why a change to
    // OCR.TButton does not reach this style.
    style({"configure", "OCR.Primary.TButton", "-background", UI_ACCENT, "-foreground", "#FFFFFF",
           "-borderwidth", 0, "-relief", "flat", "-padding", pad(13, 7), "-font", strong});
    style({"map", "OCR.Primary.TButton", "-background",
           state_map({{"disabled", "#AAB7C4"}, {"pressed", UI_ACCENT_PRESSED}, {"active", UI_ACCENT_HOVER}}),
           "-foreground", state_map({{"disabled", "#F3F4F6"}})});
    style({"configure", "OCR.TEntry", "-fieldbackground", UI_SURFACE, "-foreground", UI_TEXT, "-bordercolor",
           UI_BORDER, "-lightcolor", UI_BORDER, "-darkcolor", UI_BORDER, "-padding", pad(6, 4)});
    style({"configure", "OCR.TCombobox", "-fieldbackground", UI_SURFACE, "-background", UI_SURFACE,
           "-foreground", UI_TEXT, "-arrowcolor", UI_MUTED, "-bordercolor", UI_BORDER, "-lightcolor",
           UI_BORDER, "-darkcolor", UI_BORDER, "-padding", pad(5, 3)});
    // In the readonly state the selection colours equal the field's own, so a chosen zoom does not
    // stay highlighted as selected text.
    style({"map", "OCR.TCombobox", "-fieldbackground",
           state_map({{"readonly", UI_SURFACE}, {"disabled", UI_DISABLED_BG}}), "-foreground",
           state_map({{"readonly", UI_TEXT}, {"disabled", UI_DISABLED_TEXT}}), "-selectbackground",
           state_map({{"readonly", UI_SURFACE}}), "-selectforeground", state_map({{"readonly", UI_TEXT}})});
    style(
        {"configure", "OCR.TRadiobutton", "-background", UI_SURFACE, "-foreground", UI_TEXT, "-font", body});
    // The hover colour is the card's own, which keeps a theme's hover shade from showing as a box
    // around the control.
    style({"map", "OCR.TRadiobutton", "-background", state_map({{"active", UI_SURFACE}})});
    style(
        {"configure", "OCR.TCheckbutton", "-background", UI_SURFACE, "-foreground", UI_TEXT, "-font", body});
    style({"map", "OCR.TCheckbutton", "-background", state_map({{"active", UI_SURFACE}})});
    for (const char* scrollbar : {"OCR.Vertical.TScrollbar", "OCR.Horizontal.TScrollbar"})
        style({"configure", scrollbar, "-background", kScrollThumb, "-troughcolor", kScrollTrough,
               "-bordercolor", kScrollTrough, "-arrowcolor", UI_MUTED});
    style({"configure", "OCR.Status.TLabel", "-background", UI_BG, "-foreground", UI_MUTED, "-font", body});
}

void ImageOCRWindow::build() {
    // Four paddings in ttk's order: left 16, top 14, right 16, bottom 12.
    const Widget outer =
        make_widget(app_, "ttk::frame", top_,
                    {"-style", "OCR.Page.TFrame", "-padding",
                     tk::list_obj({tk::int_obj(16), tk::int_obj(14), tk::int_obj(16), tk::int_obj(12)})});
    outer.pack({"-fill", "both", "-expand", 1});
    // The three builders pack their own frames at the top of the page, so the order of these calls
    // is the order on screen.
    build_heading(outer);
    build_commands(outer);
    build_tools(outer);
    // Created before the bottom bar although it is packed after it: the Tab key follows the order
    // of creation, so it reaches the preview and the editor before the Save button.
    const Widget split = make_widget(app_, "ttk::panedwindow", outer, {"-orient", "horizontal"});
    build_view(split);
    build_editor(split);
    // Packed ahead of the expanding pane, the bottom bar keeps its height when the window shrinks.
    build_bottom(outer);
    split.pack({"-fill", "both", "-expand", 1});
}

void ImageOCRWindow::build_heading(const Widget& outer) {
    const Widget header = make_widget(app_, "ttk::frame", outer, {"-style", "OCR.Page.TFrame"});
    header.pack({"-fill", "x", "-pady", pad(0, 10)});
    const Widget title_area = make_widget(app_, "ttk::frame", header, {"-style", "OCR.Page.TFrame"});
    title_area.pack({"-side", "left", "-fill", "x", "-expand", 1});
    make_widget(app_, "ttk::label", title_area,
                {"-text", "Image / screenshot to editable DOCX", "-style", "OCR.Title.TLabel"})
        .pack({"-anchor", "w"});
    make_widget(app_, "ttk::label", title_area,
                {"-text", "Local OCR review · editable text · preserved equations and visual regions",
                 "-style", "OCR.Subtitle.TLabel"})
        .pack({"-anchor", "w", "-pady", pad(2, 0)});
    const Widget info = make_widget(app_, "ttk::frame", outer,
                                    {"-style", "OCR.Info.TFrame", "-padding", pad(kGuidePadding, 8)});
    info.pack({"-fill", "x", "-pady", pad(0, 10)});
    make_widget(app_, "ttk::label", info, {"-text", "QUICK GUIDE", "-style", "OCR.InfoTitle.TLabel"})
        .pack({"-anchor", "w"});
    const Widget guide = make_widget(
        app_, "ttk::label", info,
        {"-text",
         "Open an image → Auto creates editable text and preserves visual regions → review uncertain OCR → "
         "Save DOCX. Run OCR keeps manual selection available.",
         "-style", "OCR.Info.TLabel", "-wraplength", kGuideWrap, "-justify", "left"});
    guide.pack({"-anchor", "w", "-pady", pad(3, 0)});
    // The guide wraps at the window's width, so a narrow window does not cut it off.
    bind(info, "<Configure>", [guide](const tk::Event& event) {
        // Computed from the frame's width, which follows the window, and not from the label's,
        // which would depend on the wrap itself. A frame 900 wide gives 900 - 22 = 878. The lower
        // bound of 1 matters because a wrap length of 0 turns wrapping off.
        guide.configure({"-wraplength", std::max(1, event.width - 2 * kGuidePadding)});
    });
}

void ImageOCRWindow::build_commands(const Widget& outer) {
    const Widget commands =
        make_widget(app_, "ttk::frame", outer, {"-style", "OCR.Card.TFrame", "-padding", 10});
    commands.pack({"-fill", "x", "-pady", pad(0, 10)});
    make_widget(app_, "ttk::label", commands,
                {"-text", "Source and recognition", "-style", "OCR.Section.TLabel"})
        .pack({"-anchor", "w", "-pady", pad(0, 7)});
    const Widget row = make_widget(app_, "ttk::frame", commands, {"-style", "OCR.CardBody.TFrame"});
    row.pack({"-fill", "x"});
    // Returns the button unpacked, so that each caller chooses its side and spacing. The action
    // goes through command(), which adds the lifetime test and the error message.
    const auto button = [&](const Widget& parent, const char* text, std::function<void()> action,
                            const char* style = "OCR.TButton") {
        return make_widget(app_, "ttk::button", parent,
                           {"-text", text, "-style", style, "-command", command(std::move(action))});
    };
    button(
        row, "Open image...", [this] { open(); }, "OCR.Primary.TButton")
        .pack({"-side", "left", "-padx", pad(0, 6)});
    // Auto and Run OCR call the same method and differ in the flag alone, so a change to ocr()
    // concerns both buttons.
    button(row, "Auto", [this] { ocr(true); }).pack({"-side", "left", "-padx", 3});
    button(row, "Run OCR", [this] { ocr(false); }).pack({"-side", "left", "-padx", 3});
    button(row, "Load review...", [this] { load_review(); }).pack({"-side", "left", "-padx", pad(12, 3)});
    button(row, "Save review...", [this] { save_review(); }).pack({"-side", "left", "-padx", 3});
    // A frame of its own holds the language controls: the group sits at the right edge, while its
    // label, entry and button still read from left to right.
    const Widget lang = make_widget(app_, "ttk::frame", row, {"-style", "OCR.CardBody.TFrame"});
    lang.pack({"-side", "right"});
    make_widget(app_, "ttk::label", lang, {"-text", "Languages", "-style", "OCR.Card.TLabel"})
        .pack({"-side", "left", "-padx", pad(0, 5)});
    // The entry is tied to the variable by name, so typed text is in vars_->languages at once,
    // without a handler here.
    make_widget(app_, "ttk::entry", lang,
                {"-textvariable", vars_->languages.name(), "-width", 11, "-style", "OCR.TEntry"})
        .pack({"-side", "left"});
    button(lang, "Installed languages", [this] {
        show_languages();
    }).pack({"-side", "left", "-padx", pad(5, 0)});
}

void ImageOCRWindow::build_tools(const Widget& outer) {
    const Widget card =
        make_widget(app_, "ttk::frame", outer, {"-style", "OCR.Card.TFrame", "-padding", pad(10, 8)});
    card.pack({"-fill", "x", "-pady", pad(0, 10)});
    make_widget(app_, "ttk::label", card, {"-text", "Review tools", "-style", "OCR.Section.TLabel"})
        .pack({"-anchor", "w", "-pady", pad(0, 6)});
    const Widget tools = make_widget(app_, "ttk::frame", card, {"-style", "OCR.CardBody.TFrame"});
    tools.pack({"-fill", "x"});
    // The four buttons share one variable, and each label is also the value it stores. Rewording a
    // label therefore changes the mode's value for any code that compares it.
    for (const char* tool : {"Select", "Preserve image", "Add text", "Split text"})
        make_widget(
            app_, "ttk::radiobutton", tools,
            {"-text", tool, "-value", tool, "-variable", vars_->mode.name(), "-style", "OCR.TRadiobutton"})
            .pack({"-side", "left", "-padx", pad(0, 10)});
    make_widget(
        app_, "ttk::button", tools,
        {"-text", "Delete region", "-style", "OCR.TButton", "-command", command([this] { delete_region(); })})
        .pack({"-side", "left", "-padx", pad(4, 5)});
    make_widget(app_, "ttk::button", tools,
                {"-text", "Undo", "-style", "OCR.TButton", "-command", command([this] { undo(); })})
        .pack({"-side", "left"});
    make_widget(app_, "ttk::label", tools, {"-text", "Zoom", "-style", "OCR.Card.TLabel"})
        .pack({"-side", "left", "-padx", pad(18, 5)});
    std::vector<tk::Obj> zooms;
    for (const auto zoom : kZoomChoices) zooms.push_back(string_obj(zoom));
    // Readonly restricts the user to the entries of kZoomChoices, so no typed zoom text has to be
    // handled here.
    const Widget zoom = make_widget(app_, "ttk::combobox", tools,
                                    {"-textvariable", vars_->zoom.name(), "-values", tk::list_obj(zooms),
                                     "-state", "readonly", "-width", 6, "-style", "OCR.TCombobox"});
    zoom.pack({"-side", "left"});
    // Tk sends this event when the user picks an entry, not when the variable is set from code;
    // code that sets the zoom has to redraw by itself.
    bind(zoom, "<<ComboboxSelected>>", [this](const tk::Event&) { redraw(); });
    // Tk updates the variable before it runs the command, so redraw() already sees the new state.
    make_widget(app_, "ttk::checkbutton", tools,
                {"-text", "Layout preview", "-variable", vars_->preview.name(), "-command",
                 command([this] { redraw(); }), "-style", "OCR.TCheckbutton"})
        .pack({"-side", "left", "-padx", pad(14, 0)});
}

// The counterpart of command() for events, with the same lifetime test and error message. Handlers
// bound through it can use this without a test of their own.
void ImageOCRWindow::bind(const Widget& widget, const char* sequence, tk::EventHandler handler) {
    std::weak_ptr<int> alive = alive_;
    widget.bind(sequence, [this, alive, handler = std::move(handler)](const tk::Event& event) {
        if (!alive.lock()) return;
        try {
            handler(event);
        } catch (const std::exception& failure) {
            message(tk::BoxKind::error, "Image conversion", failure.what());
        }
    });
}

void ImageOCRWindow::build_view(const Widget& split) {
    const Widget card = make_widget(app_, "ttk::frame", split, {"-style", "OCR.Card.TFrame", "-padding", 8});
    // The weights share out extra width: with 1 for the editor, 100 more pixels give the preview
    // 80 and the editor 20.
    split.call({"add", card.path(), "-weight", 4});
    make_widget(app_, "ttk::label", card, {"-text", "Document preview", "-style", "OCR.Section.TLabel"})
        .pack({"-anchor", "w", "-pady", pad(0, 6)});
    const Widget view = make_widget(app_, "ttk::frame", card, {"-style", "OCR.CardBody.TFrame"});
    view.pack({"-fill", "both", "-expand", 1});
    // Only the canvas's row and column have a weight, so the canvas takes up the extra space and
    // the scrollbars keep their thickness.
    app_.call({"grid", "rowconfigure", view.path(), 0, "-weight", 1});
    app_.call({"grid", "columnconfigure", view.path(), 0, "-weight", 1});
    canvas_ = make_widget(app_, "canvas", view, with_focus_ring({"-background", UI_CANVAS_BG}));
    canvas_.grid({"-row", 0, "-column", 0, "-sticky", "nsew"});
    // The command is a list of the canvas path and yview, to which Tk appends the scroll
    // arguments. This is one half of the link; the canvas is told about the scrollbar further
    // down.
    const Widget vertical =
        make_widget(app_, "ttk::scrollbar", view,
                    {"-orient", "vertical", "-style", "OCR.Vertical.TScrollbar", "-command",
                     tk::list_obj({string_obj(canvas_.path()), string_obj("yview")})});
    vertical.grid({"-row", 0, "-column", 1, "-sticky", "ns"});
    const Widget horizontal =
        make_widget(app_, "ttk::scrollbar", view,
                    {"-orient", "horizontal", "-style", "OCR.Horizontal.TScrollbar", "-command",
                     tk::list_obj({string_obj(canvas_.path()), string_obj("xview")})});
    horizontal.grid({"-row", 1, "-column", 0, "-sticky", "ew"});
    // The other half of the link: the canvas reports its visible part to the scrollbars. It has to
    // wait until both exist, because their paths are part of the commands.
    canvas_.configure({"-yscrollcommand", tk::list_obj({string_obj(vertical.path()), string_obj("set")}),
                       "-xscrollcommand", tk::list_obj({string_obj(horizontal.path()), string_obj("set")})});
    bind_canvas();
}

void ImageOCRWindow::bind_canvas() {
    // The three handlers form one gesture. Tk keeps sending motion and the release to the canvas
    // while the button is held, even when the pointer leaves it, so a drag that starts here also
    // ends here.
    bind(canvas_, "<ButtonPress-1>", [this](const tk::Event& e) { press(e); });
    bind(canvas_, "<B1-Motion>", [this](const tk::Event& e) { drag(e); });
    bind(canvas_, "<ButtonRelease-1>", [this](const tk::Event& e) { release(e); });
    // Negative units scroll up and positive ones down. When a wheel movement comes to 0 units the
    // canvas is not called at all.
    const auto scroll = [this](int units) {
        if (units != 0) canvas_.call({"yview", "scroll", units, "units"});
    };
    bind(canvas_, "<MouseWheel>", [scroll](const tk::Event& e) { scroll(wheel_units(e.delta)); });
    // The wheel of X11 systems.
    bind(canvas_, "<Button-4>", [scroll](const tk::Event&) { scroll(-1); });
    bind(canvas_, "<Button-5>", [scroll](const tk::Event&) { scroll(1); });
}

// The pane is one grid column whose rows are numbered by hand across the builders: 0 to 2 for the
// list, 3 and 4 for the text, 5 and 7 for the format fields, 8 to 10 for the actions. A new
// control needs a row that none of them uses, or it lands on top of another.
void ImageOCRWindow::build_editor(const Widget& split) {
    const Widget right = make_widget(app_, "ttk::frame", split,
                                     {"-style", "OCR.Card.TFrame", "-padding", kRightPadding, "-width", 340});
    split.call({"add", right.path(), "-weight", 1});
    app_.call({"grid", "columnconfigure", right.path(), 0, "-weight", 1});
    build_region_list(right);
    build_text_field(right);
    build_format_fields(right);
    const Widget help = build_editor_actions(right);
    // The pane fits what it holds in whatever font stands in for the design's: the
    // list, which scrolls, gives way down to its own four lines (not to a fixed
    // height measured in the design's font), and the help wraps at the pane's width.
    app_.update_idletasks();
    // Row 2 is where build_region_list puts the list. As the only row with a weight it takes all
    // extra height and is the first to give it up.
    app_.call(
        {"grid", "rowconfigure", right.path(), 2, "-weight", 1, "-minsize", listbox_.winfo_int("reqheight")});
    bind(right, "<Configure>", [help](const tk::Event& event) {
        // The padding and the margin count once for each side: a pane 340 wide wraps at 340 - 2 *
        // (10 + 2) = 316.
        help.configure({"-wraplength", std::max(1, event.width - 2 * (kRightPadding + kHelpMargin))});
    });
}

void ImageOCRWindow::build_region_list(const Widget& right) {
    make_widget(app_, "ttk::label", right, {"-text", "OCR regions", "-style", "OCR.Section.TLabel"})
        .grid({"-row", 0, "-column", 0, "-sticky", "w"});
    make_widget(app_, "ttk::label", right, {"-text", "Orange = uncertain OCR", "-style", "OCR.Muted.TLabel"})
        .grid({"-row", 1, "-column", 0, "-sticky", "w", "-pady", pad(1, 5)});
    // With -exportselection 0 the list keeps its selection when text is selected in another
    // widget; otherwise marking words in the text field would clear the chosen region.
    listbox_ = make_widget(
        app_, "listbox", right,
        with_focus_ring({"-height", 4, "-exportselection", 0, "-background", UI_SURFACE, "-foreground",
                         UI_TEXT, "-selectbackground", kSelectionBg, "-selectforeground", UI_TEXT, "-relief",
                         "flat", "-font", "TkvOcrBody"}));
    listbox_.grid({"-row", 2, "-column", 0, "-sticky", "nsew"});
    // Sent when the user changes the selection. Selecting a line from code does not send it, so
    // pick_list() is not entered again by such a change.
    bind(listbox_, "<<ListboxSelect>>", [this](const tk::Event&) { pick_list(); });
}

void ImageOCRWindow::build_text_field(const Widget& right) {
    make_widget(app_, "ttk::label", right, {"-text", "Selected text", "-style", "OCR.Section.TLabel"})
        .grid({"-row", 3, "-column", 0, "-sticky", "w", "-pady", pad(10, 4)});
    // -undo turns on the field's own history of typing, which is separate from the Undo button's
    // undo().
    text_ = make_widget(app_, "text", right,
                        with_focus_ring({"-height", 3, "-width", 34, "-wrap", "word", "-undo", 1, "-relief",
                                         "flat", "-font", "TkvOcrText"}));
    // The insertion cursor gets the text's colour, so it stays visible on the background set here
    // whatever the defaults are.
    text_.configure({"-background", UI_SURFACE, "-foreground", UI_TEXT, "-insertbackground", UI_TEXT,
                     "-selectbackground", kSelectionBg});
    text_.grid({"-row", 4, "-column", 0, "-sticky", "ew"});
}

// None of these controls has a command or a binding: they just change the variables in vars_. The
// Apply changes button, built in build_editor_actions, is what calls apply(true).
void ImageOCRWindow::build_format_fields(const Widget& right) {
    const Widget controls = make_widget(app_, "ttk::frame", right, {"-style", "OCR.CardBody.TFrame"});
    controls.grid({"-row", 5, "-column", 0, "-sticky", "ew", "-pady", pad(7, 4)});
    std::vector<tk::Obj> fonts;
    for (const char* family : {"Arial", "Times New Roman", "Calibri", "Cambria", "Courier New"})
        fonts.push_back(string_obj(family));
    // Editable: a family name typed by the user is taken as it is.
    make_widget(app_, "ttk::combobox", controls,
                {"-textvariable", vars_->font.name(), "-values", tk::list_obj(fonts), "-width", 14, "-style",
                 "OCR.TCombobox"})
        .pack({"-side", "left"});
    make_widget(app_, "ttk::entry", controls,
                {"-textvariable", vars_->size.name(), "-width", 6, "-style", "OCR.TEntry"})
        .pack({"-side", "left", "-padx", 5});
    make_widget(app_, "ttk::label", controls, {"-text", "px", "-style", "OCR.Card.TLabel"})
        .pack({"-side", "left"});
    // Bold and Italic share the font's row: a row of their own left the region list
    // only a few lines in a window of the usual height.
    make_widget(app_, "ttk::checkbutton", controls,
                {"-text", "Bold", "-variable", vars_->bold.name(), "-style", "OCR.TCheckbutton"})
        .pack({"-side", "left", "-padx", pad(10, 0)});
    make_widget(app_, "ttk::checkbutton", controls,
                {"-text", "Italic", "-variable", vars_->italic.name(), "-style", "OCR.TCheckbutton"})
        .pack({"-side", "left", "-padx", pad(6, 0)});
    const Widget coords = make_widget(app_, "ttk::frame", right, {"-style", "OCR.CardBody.TFrame"});
    coords.grid({"-row", 7, "-column", 0, "-sticky", "ew", "-pady", 5});
    // Pointers, because the loop needs just the name of each variable. The entries refer to the
    // Tcl variable by that name, and the pointers are not kept after this method.
    const std::pair<const char*, const tk::StringVar*> entries[] = {
        {"X", &vars_->x}, {"Y", &vars_->y}, {"W", &vars_->w}, {"H", &vars_->h}};
    for (const auto& [letter, variable] : entries) {
        make_widget(app_, "ttk::label", coords, {"-text", letter, "-style", "OCR.Card.TLabel"})
            .pack({"-side", "left"});
        make_widget(app_, "ttk::entry", coords,
                    {"-textvariable", variable->name(), "-width", 5, "-style", "OCR.TEntry"})
            .pack({"-side", "left", "-padx", pad(2, 5)});
    }
}

// Returns the help label so that build_editor can bind its wrap length to the width of the pane.
Widget ImageOCRWindow::build_editor_actions(const Widget& right) {
    make_widget(
        app_, "ttk::button", right,
        {"-text", "Apply changes", "-style", "OCR.TButton", "-command", command([this] { apply(true); })})
        .grid({"-row", 8, "-column", 0, "-sticky", "ew", "-pady", pad(2, 3)});
    make_widget(app_, "ttk::button", right,
                {"-text", "Convert selected image to text", "-style", "OCR.TButton", "-command",
                 command([this] { convert_image_to_text(); })})
        .grid({"-row", 9, "-column", 0, "-sticky", "ew"});
    // The wrap length of 310 holds until the pane's first size event replaces it.
    Widget help = make_widget(
        app_, "ttk::label", right,
        {"-text",
         "Preserve equations or symbols as image regions. Review uncertain OCR before export. Split text "
         "formats part of a line. Preview is approximate; Word fonts can render differently.",
         "-wraplength", 310, "-justify", "left", "-style", "OCR.Muted.TLabel"});
    help.grid({"-row", 10, "-column", 0, "-sticky", "w", "-pady", pad(9, 0)});
    return help;
}

void ImageOCRWindow::build_bottom(const Widget& outer) {
    const Widget bottom = make_widget(app_, "ttk::frame", outer, {"-style", "OCR.Page.TFrame"});
    bottom.pack({"-side", "bottom", "-fill", "x", "-pady", pad(10, 0)});
    const Widget left = make_widget(app_, "ttk::frame", bottom, {"-style", "OCR.Page.TFrame"});
    // The left part expands, so the checkbox and the status line get the width that the Save
    // button leaves free.
    left.pack({"-side", "left", "-fill", "x", "-expand", 1});
    make_widget(app_, "ttk::checkbutton", left,
                {"-text", "Also save recognized text (.txt)", "-variable", vars_->write_text.name()})
        .pack({"-anchor", "w"});
    // The label follows the variable: setting vars_->status is enough to change the line on
    // screen.
    make_widget(app_, "ttk::label", left,
                {"-textvariable", vars_->status.name(), "-wraplength", 900, "-justify", "left", "-style",
                 "OCR.Status.TLabel"})
        .pack({"-anchor", "w", "-pady", pad(5, 0)});
    make_widget(app_, "ttk::button", bottom,
                {"-text", "Save DOCX...", "-style", "OCR.Primary.TButton", "-command",
                 command([this] { export_document(); })})
        .pack({"-side", "right", "-padx", pad(12, 0)});
}

bool ImageOCRWindow::message(tk::BoxKind kind, const std::string& title, const std::string& text) {
    // The dialog belongs to this window while it exists. Otherwise an empty Widget is passed, so a
    // message can still be asked for after the window has been destroyed. valid() comes first,
    // ahead of the question to Tk.
    return dialogs_.message(kind, title, text, top_.valid() && top_.exists() ? top_ : tk::Widget());
}

// Asks the user nothing, so any question about unsaved work has to be settled by the caller. The
// object itself lives on; its destructor later removes the commands.
void ImageOCRWindow::end_window() {
    // Set first, so that exists() and a pending try of take_grab see the window as closed during
    // the steps below.
    closed_ = true;
    review_.mark_saved();
    // Done before the window goes, so a close request to the parent no longer leads to this
    // window's handler.
    restore_parent_close();
    if (top_.exists()) {
        app_.call({"grab", "release", top_.path()});
        top_.destroy();
    }
}

}  // namespace tkv::imageocr
