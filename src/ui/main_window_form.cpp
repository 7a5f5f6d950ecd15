// The main window's construction: placement, styles and the four-section form.
#include <algorithm>

#include "app/app_info.hpp"
#include "app/release_notes.hpp"
#include "support/tk/fonts.hpp"
#include "support/tk/palette.hpp"
#include "ui/about.hpp"
#include "ui/form_settings.hpp"
#include "ui/main_window.hpp"
#include "ui/window_place.hpp"

namespace tkv::ui {

using namespace tk::palette;
namespace {

using tk::Args;
using tk::make_widget;
using tk::Widget;

// Builds the archive window: title, size and styles first, then the header, the log and a
// scrolling form whose widgets are tied to the variables in Vars. The constructor runs these steps
// in a fixed order, because the loaded settings fill the variables, widgets refer to the variables
// by name, and the log uses a font made with the styles. After that, typing changes the bound
// variables directly, while clicks run TKVGuiApp methods through registered commands. Scrolling
// has its own path, in which the wheel, the two bars and focus changes all act on one canvas.
constexpr int kWheelUnits = 3;
// Used twice, for the padding of the outer frame in build_ui and for the width sum in
// keep_header_whole. Both need the same number, or the minimum width no longer matches the real
// margin.
constexpr int kOuterPadX = 14;  // the window's margin left and right

// Flattens the pairs into the list that a ttk style map expects: state, value, state, value. Tk
// takes the first state that matches, so the order of the pairs is a priority: "disabled" goes
// first, and "pressed" goes before "active" because a button being pressed normally has the
// pointer over it and is in both states.
tk::Obj map_list(std::initializer_list<std::pair<const char*, std::string_view>> pairs) {
    std::vector<tk::Obj> items;
    for (const auto& [state, value] : pairs) {
        items.push_back(tk::string_obj(state));
        items.push_back(tk::string_obj(value));
    }
    return tk::list_obj(items);
}

std::string version_line() {
    return std::string(app::APP_VERSION) + " " + std::string(app::APP_BUILD_TYPE) + " · " +
           std::string(app::APP_PRIMARY_MODE);
}

}  // namespace

std::string window_title() {
    return std::string(app::APP_NAME) + " - " + std::string(app::APP_VERSION) + " " +
           std::string(app::APP_BUILD_TYPE);
}

// Services is moved into the member in the initializer list, so the body has to read services_ and
// not the parameter. The status variable is created there too, because build_run_section binds a
// label to its name.
TKVGuiApp::TKVGuiApp(tk::App& app, tk::Dialogs& dialogs, Services services)
    : app_(app),
      dialogs_(dialogs),
      services_(std::move(services)),
      root_(tk::root_widget(app)),
      status_var_(app, "Ready.") {
    app_.call({"wm", "title", ".", window_title()});
    // This sets the first minimum size from the screen alone. keep_header_whole reads that minimum
    // back at the end of the constructor and may raise it, so this call has to come earlier.
    place_window();
    root_.configure({"-background", UI_BG});
    configure_styles();
    // Messages from loading are collected in settings_log_, since the log widget does not exist
    // yet. build_ui prints them once it has built the log.
    settings_ = app::load_settings(services_.settings_path, Log::to_vector(settings_log_));
    const FormValues f = form_from_settings(settings_, services_.start_url);
    // The values are matched to the members of Vars by position: fourteen strings, eleven
    // booleans, three integers. Two neighbours of the same type can be swapped without a compile
    // error, so a new member needs its value at the same place in this list.
    v_ = std::make_unique<Vars>(Vars{tk::StringVar(app, std::string(app::to_text(f.input_source))),
                                     tk::StringVar(app, f.url),
                                     tk::StringVar(app, f.html_file),
                                     tk::StringVar(app, f.chatgpt_zip),
                                     tk::StringVar(app, f.chatgpt_conversation),
                                     tk::StringVar(app, ""),
                                     tk::StringVar(app, f.output_dir),
                                     tk::StringVar(app, f.profile_dir),
                                     tk::StringVar(app, f.resume_folder),
                                     tk::StringVar(app, std::string(to_text(f.scroll_strategy))),
                                     tk::StringVar(app, std::string(to_text(f.capture_direction))),
                                     tk::StringVar(app, std::string(to_text(f.crop))),
                                     tk::StringVar(app, std::string(to_text(f.image_format))),
                                     tk::StringVar(app, std::string(to_text(f.output_mode))),
                                     tk::BoolVar(app, f.resume_enabled),
                                     tk::BoolVar(app, f.archive_entire_content),
                                     tk::BoolVar(app, f.cover_page),
                                     tk::BoolVar(app, true),
                                     tk::BoolVar(app, true),
                                     tk::BoolVar(app, true),
                                     tk::BoolVar(app, f.create_pdf),
                                     tk::BoolVar(app, f.create_docx),
                                     tk::BoolVar(app, f.create_html),
                                     tk::BoolVar(app, f.create_markdown),
                                     tk::BoolVar(app, f.create_ocr),
                                     tk::IntVar(app, std::stoll(f.max_pages_text)),
                                     tk::IntVar(app, std::stoll(f.overlap_px_text)),
                                     tk::IntVar(app, std::stoll(f.jpeg_quality_text))});
    build_ui();
    // The commands of the radio buttons and check boxes run on a click, not when a variable gets
    // its first value. These two calls therefore bring the source and resume rows in line with the
    // loaded settings; the capture section makes the matching call for itself.
    update_input_source_controls();
    update_resume_controls();
    // Last, because the header must be built and filled before its needed width can be measured.
    keep_header_whole();
}

void TKVGuiApp::keep_header_whole() {
    // The header does not scroll: the window never gets narrower than its title and
    // buttons, whatever the screen (the form below scrolls sideways instead).
    app_.update_idletasks();
    // The answer is a list of width and height. The height is passed back unchanged below, as wm
    // minsize sets both at once.
    const auto min = tk::list_items(app_.call({"wm", "minsize", "."}));
    // The requested width is what the header's contents ask for, whatever size the window has now;
    // it is up to date only after the idle tasks above have run. With a request of 700 the sum is
    // 700 + 2 * 14 = 728, so a minimum of 640 rises to 728, while one of 800 stays.
    const int header = w_.header.winfo_int("reqwidth") + 2 * kOuterPadX;
    if (min.size() == 2 && std::stoi(min[0].text()) < header)
        app_.call({"wm", "minsize", ".", header, std::stoi(min[1].text())});
}

// Asks window_place for a size, a position and a minimum that suit the screen, then hands them to
// the window manager. Only the position and the current size depend on the geometry call; the
// minimum is a separate setting that also limits later resizing by the user.
void TKVGuiApp::place_window() {
    const WindowPlace place = window_place(root_.winfo_int("screenwidth"), root_.winfo_int("screenheight"));
    // Tk wants the form WIDTHxHEIGHT+X+Y, for example 1000x800+60+40. The plus signs are always
    // written, so a negative x of -5 becomes "+-5", which Tk reads as 5 pixels beyond the left
    // edge and not as a distance from the right edge.
    app_.call({"wm", "geometry", ".",
               std::to_string(place.width) + "x" + std::to_string(place.height) + "+" +
                   std::to_string(place.x) + "+" + std::to_string(place.y)});
    app_.call({"wm", "minsize", ".", place.min_width, place.min_height});
}

// Creates the named fonts and sets the ttk styles that the build methods refer to by name, such as
// "Card.TFrame". It must run before build_ui, since the log widget is given a font name built from
// fonts_prefix_.
void TKVGuiApp::configure_styles() {
    // Every font name starts with this prefix, so the prefix plus a suffix such as "Bold" or
    // "Mono" is enough to refer to a font later. The member is kept because build_log needs it
    // after this method has returned.
    fonts_prefix_ = app_.unique_name("TkvFont");
    const std::string body = tk::named_font(app_, fonts_prefix_ + "Body", "Segoe UI", 10);
    tk::named_font(app_, fonts_prefix_ + "Bold", "Segoe UI", 10, true);
    tk::named_font(app_, fonts_prefix_ + "Title", "Segoe UI Semibold", 20);
    tk::named_font(app_, fonts_prefix_ + "Section", "Segoe UI Semibold", 12);
    tk::named_font(app_, fonts_prefix_ + "Mono", "Cascadia Mono", 9);
    // Puts the ttk::style command in front of the given words and runs the whole as one Tk call,
    // so each line below reads like the Tcl command it stands for.
    const auto style = [&](const Args& args) {
        Args full{"ttk::style"};
        full.insert(full.end(), args.begin(), args.end());
        app_.call(full);
    };
    // The theme is chosen before any colour is set, because ttk stores style settings in the theme
    // that is current at that moment. Settings made earlier would stay with the old theme and have
    // no effect here.
    style({"theme", "use", "clam"});
    // The "." style is the root that other styles fall back on. Giving the light and dark edge
    // colours the same value as the border removes the raised look that the theme would otherwise
    // draw.
    style({"configure", ".", "-background", UI_BG, "-foreground", UI_TEXT, "-font", body, "-bordercolor",
           UI_BORDER, "-lightcolor", UI_BORDER, "-darkcolor", UI_BORDER, "-troughcolor", UI_BG, "-focuscolor",
           UI_ACCENT});
    style({"configure", "TFrame", "-background", UI_BG});
    // A name such as "Card.TFrame" inherits from "TFrame", so only the differences are listed. The
    // card has the visible border, while "CardBody.TFrame" gives inner frames the same surface
    // colour without a second border.
    style({"configure", "Card.TFrame", "-background", UI_SURFACE, "-relief", "solid", "-borderwidth", 1});
    style({"configure", "CardBody.TFrame", "-background", UI_SURFACE});
    style({"configure", "TLabel", "-background", UI_BG, "-foreground", UI_TEXT});
    style({"configure", "Card.TLabel", "-background", UI_SURFACE, "-foreground", UI_TEXT});
    style({"configure", "Muted.TLabel", "-background", UI_SURFACE, "-foreground", UI_MUTED});
    style({"configure", "Version.TLabel", "-background", UI_SURFACE, "-foreground", UI_MUTED});
    style({"configure", "Title.TLabel", "-background", UI_SURFACE, "-foreground", UI_TEXT, "-font",
           fonts_prefix_ + "Title"});
    style({"configure", "Section.TLabel", "-background", UI_SURFACE, "-foreground", UI_ACCENT, "-font",
           fonts_prefix_ + "Section"});
    style({"configure", "Badge.TLabel", "-background", UI_ACCENT, "-foreground", UI_SURFACE, "-font",
           fonts_prefix_ + "Bold", "-padding", tk::string_obj("8 2"), "-anchor", "center"});
    style({"configure", "Status.TLabel", "-background", UI_SURFACE, "-foreground", UI_TEXT, "-font",
           fonts_prefix_ + "Bold"});
    style({"configure", "TLabelframe", "-background", UI_SURFACE, "-bordercolor", UI_BORDER});
    style({"configure", "TLabelframe.Label", "-background", UI_SURFACE, "-foreground", UI_MUTED});
    style({"configure", "Log.TLabelframe", "-background", UI_BG});
    style({"configure", "Log.TLabelframe.Label", "-background", UI_BG, "-foreground", UI_MUTED});
    style({"configure", "TButton", "-background", UI_CONTROL_BG, "-foreground", UI_TEXT, "-padding",
           tk::string_obj("10 4"), "-bordercolor", UI_BORDER});
    // States that are not listed here use the plain colours from the configure call above. Pressed
    // and active share one colour for ordinary buttons; the accent button below tells them apart.
    style({"map", "TButton", "-background",
           map_list(
               {{"disabled", UI_DISABLED_BG}, {"pressed", UI_CONTROL_HOVER}, {"active", UI_CONTROL_HOVER}}),
           "-foreground", map_list({{"disabled", UI_DISABLED_TEXT}})});
    // The focus ring is drawn in the focus colour: the accent one would vanish on the accent face.
    style({"configure", "Accent.TButton", "-background", UI_ACCENT, "-foreground", UI_SURFACE, "-font",
           fonts_prefix_ + "Bold", "-bordercolor", UI_ACCENT_HOVER, "-focuscolor", UI_SURFACE});
    style({"map", "Accent.TButton", "-background",
           map_list(
               {{"disabled", UI_DISABLED_BG}, {"pressed", UI_ACCENT_PRESSED}, {"active", UI_ACCENT_HOVER}}),
           "-foreground", map_list({{"disabled", UI_DISABLED_TEXT}})});
    for (const char* field : {"TEntry", "TCombobox", "TSpinbox"}) {
        style({"configure", field, "-fieldbackground", UI_SURFACE, "-foreground", UI_TEXT, "-bordercolor",
               UI_BORDER, "-arrowcolor", UI_MUTED, "-insertcolor", UI_TEXT, "-padding",
               tk::string_obj("4 3")});
    }
    // A read-only entry gets the same grey field as a disabled one but keeps the normal text
    // colour, so its content stays easy to read.
    style({"map", "TEntry", "-fieldbackground",
           map_list({{"disabled", UI_DISABLED_BG}, {"readonly", UI_DISABLED_BG}}), "-foreground",
           map_list({{"disabled", UI_DISABLED_TEXT}}), "-bordercolor", map_list({{"focus", UI_ACCENT}})});
    // The combo boxes of this form are read-only so that users pick instead of type; that state
    // therefore has to look like a normal field, not a grey one. The selection colours equal the
    // field colours, so a value just picked does not stay highlighted.
    style({"map", "TCombobox", "-fieldbackground",
           map_list({{"disabled", UI_DISABLED_BG}, {"readonly", UI_SURFACE}}), "-foreground",
           map_list({{"disabled", UI_DISABLED_TEXT}}), "-selectbackground",
           map_list({{"readonly", UI_SURFACE}}), "-selectforeground", map_list({{"readonly", UI_TEXT}}),
           "-bordercolor", map_list({{"focus", UI_ACCENT}})});
    style({"map", "TSpinbox", "-fieldbackground", map_list({{"disabled", UI_DISABLED_BG}}), "-foreground",
           map_list({{"disabled", UI_DISABLED_TEXT}}), "-bordercolor", map_list({{"focus", UI_ACCENT}})});
    for (const char* choice : {"TCheckbutton", "TRadiobutton"}) {
        style({"configure", choice, "-background", UI_SURFACE, "-foreground", UI_TEXT, "-indicatorbackground",
               UI_SURFACE});
        // Mapping "active" to the surface colour keeps the background unchanged under the pointer;
        // otherwise the hover colour of the theme would show as a patch on the card.
        style({"map", choice, "-foreground", map_list({{"disabled", UI_DISABLED_TEXT}}), "-background",
               map_list({{"active", UI_SURFACE}}), "-indicatorbackground",
               map_list({{"disabled", UI_DISABLED_BG}, {"pressed", UI_CONTROL_HOVER}})});
    }
    tk::bind_return_to_buttons(app_);
    style({"configure", "Vertical.TScrollbar", "-background", UI_SURFACE, "-arrowcolor", UI_MUTED,
           "-troughcolor", UI_BG});
}

// Stacks header, log and form in one padded frame. Pack hands out space in the order of the calls,
// so the form comes last on purpose: when the window shrinks, the part that can scroll gives up
// its space first and the header and log keep theirs.
void TKVGuiApp::build_ui() {
    // The four numbers are left, top, right and bottom, which gives 14, 12, 14 and 10 pixels.
    const Widget outer = make_widget(app_, "ttk::frame", root_,
                                     {"-padding", tk::list_obj({tk::int_obj(kOuterPadX), tk::int_obj(12),
                                                                tk::int_obj(kOuterPadX), tk::int_obj(10)})});
    outer.pack({"-fill", "both", "-expand", 1});
    build_header(outer);
    build_log(outer);
    build_form(outer);
    // Needs the canvas that build_form has just created, because the bindings compare widget paths
    // with its path.
    bind_scrolling();
    // From here on log() has a widget to write to. Messages from loading the settings appear ahead
    // of the ready line, in the order they were reported.
    for (const auto& line : settings_log_) log(line);
    log("Ready. Recommended default: PNG, Auto scroll strategy, Customer output mode.");
}

void TKVGuiApp::build_header(const Widget& parent) {
    const Widget card = make_widget(app_, "ttk::frame", parent,
                                    {"-style", "Card.TFrame", "-padding", tk::string_obj("18 12")});
    card.pack({"-side", "top", "-fill", "x"});
    // Kept so that keep_header_whole can ask how wide the finished header wants to be.
    w_.header = card;
    const Widget titles = make_widget(app_, "ttk::frame", card, {"-style", "CardBody.TFrame"});
    titles.pack({"-side", "left", "-fill", "x", "-expand", 1, "-padx", tk::string_obj("0 16")});
    make_widget(app_, "ttk::label", titles, {"-text", "Kestrune Web Archive", "-style", "Title.TLabel"})
        .pack({"-anchor", "w"});
    make_widget(app_, "ttk::label", titles, {"-text", version_line(), "-style", "Version.TLabel"})
        .pack({"-anchor", "w"});
    const Widget buttons = make_widget(app_, "ttk::frame", card, {"-style", "CardBody.TFrame"});
    buttons.pack({"-side", "right"});
    // Both buttons are packed from the right, so the first one packed ends up at the far right:
    // "Release Notes" is outermost and "About" sits to its left, with the 6 pixel padding between
    // them.
    const Widget notes = make_widget(
        app_, "ttk::button", buttons,
        {"-text", "Release Notes", "-command", app_.make_command([this](const auto&) {
             // There are two ways to report trouble here. A missing opener throws at once, with a
             // readable message instead of the std::bad_function_call that an empty std::function
             // would raise; a failure that shows up after the opener has been started goes through
             // the handler from open_failure_report.
             open_release_notes(dialogs_, root_, services_.release_notes_folder, [this](const auto& path) {
                 if (!services_.open_path) throw std::runtime_error("No desktop opener is available.");
                 services_.open_path(
                     path, open_failure_report("Release Notes Error", "Could not open release notes:\n"));
             });
         })});
    notes.pack({"-side", "right", "-padx", tk::string_obj("6 0")});
    const Widget about = make_widget(
        app_, "ttk::button", buttons,
        {"-text", "About", "-command", app_.make_command([this](const auto&) { show_about_dialog(root_); })});
    about.pack({"-side", "right"});
}

// The log is fixed at five text lines and packed at the bottom, so it grows in width but takes no
// extra height when the window is enlarged.
void TKVGuiApp::build_log(const Widget& parent) {
    const Widget frame =
        make_widget(app_, "ttk::labelframe", parent,
                    {"-text", "Log", "-style", "Log.TLabelframe", "-padding", tk::string_obj("6 4")});
    frame.pack({"-side", "bottom", "-fill", "x", "-pady", tk::string_obj("10 0")});
    w_.log_text = make_widget(app_, "text", frame,
                              {"-wrap",
                               "word",
                               "-height",
                               5,
                               "-font",
                               fonts_prefix_ + "Mono",
                               "-background",
                               UI_SURFACE,
                               "-foreground",
                               UI_TEXT,
                               "-insertbackground",
                               UI_TEXT,
                               "-selectforeground",
                               UI_TEXT,
                               "-selectbackground",
                               UI_CONTROL_HOVER,
                               "-relief",
                               "flat",
                               "-borderwidth",
                               0,
                               "-highlightthickness",
                               1,
                               "-highlightbackground",
                               UI_BORDER,
                               "-highlightcolor",
                               UI_ACCENT,
                               "-padx",
                               8,
                               "-pady",
                               6});
    // Text and bar are linked in both directions: moving the bar calls yview on the text, and any
    // change of the text's view calls set on the bar. With one half missing, either the bar would
    // not scroll or its slider would not follow.
    const Widget bar = make_widget(app_, "ttk::scrollbar", frame,
                                   {"-orient", "vertical", "-command", w_.log_text.path() + " yview"});
    w_.log_text.configure({"-yscrollcommand", bar.path() + " set"});
    bar.pack({"-side", "right", "-fill", "y"});
    w_.log_text.pack({"-side", "left", "-fill", "both", "-expand", 1});
}

// Tk frames cannot scroll, so the form is a frame placed as an item inside a canvas, and the
// canvas is what moves. The sections are built into that frame after the bindings are in place, so
// its growth is picked up by the handler that sets the scroll region.
void TKVGuiApp::build_form(const Widget& parent) {
    const Widget body = make_widget(app_, "ttk::frame", parent);
    body.pack({"-side", "top", "-fill", "both", "-expand", 1, "-pady", tk::string_obj("10 0")});
    // The scroll increment makes one unit 20 pixels. bind_scrolling moves by three units for a
    // wheel step, which comes to 60 pixels.
    w_.form_canvas = make_widget(
        app_, "canvas", body,
        {"-background", UI_BG, "-highlightthickness", 0, "-borderwidth", 0, "-yscrollincrement", 20});
    // The bar passes on the words of a scroll request, and this puts yview in front of them:
    // "moveto 0.25" becomes "yview moveto 0.25" on the canvas.
    scrollbar_ = std::make_unique<RedScrollbar>(body, [this](const Args& args) {
        Args full{"yview"};
        full.insert(full.end(), args.begin(), args.end());
        w_.form_canvas.call(full);
    });
    scrollbar_->widget().pack({"-side", "right", "-fill", "y"});
    // A window narrower than the form scrolls it sideways instead of cutting it off.
    w_.form_xbar = make_widget(app_, "ttk::scrollbar", body,
                               {"-orient", "horizontal", "-command", w_.form_canvas.path() + " xview"});
    w_.form_canvas.pack({"-side", "left", "-fill", "both", "-expand", 1, "-padx", tk::string_obj("0 8")});
    // RedScrollbar is driven through a C++ method, so the canvas reports its view through a
    // registered command. The two arguments are the fractions of the form at the top and bottom
    // edge, for example 0.25 and 0.60. The sideways bar is an ordinary Tk widget and can be named
    // directly.
    w_.form_canvas.configure({"-yscrollcommand", app_.make_command([this](const tk::CommandArgs& args) {
                                  if (args.size() >= 2) scrollbar_->set(args[0], args[1]);
                              }),
                              "-xscrollcommand", w_.form_xbar.path() + " set"});
    w_.form_frame = make_widget(app_, "ttk::frame", w_.form_canvas);
    // The canvas returns an item id, which fit_width needs later to change the width of the item.
    // The top left corner is anchored at 0,0 so that form positions and canvas positions agree.
    const std::string item = w_.form_canvas.call_text(
        {"create", "window", 0, 0, "-anchor", "nw", "-window", w_.form_frame.path()});
    // The form takes the canvas's width, but never less than it needs; the sideways
    // bar shows only while it is needed.
    const auto fit_width = [this, item](int width) {
        // Suppose the form needs 900 pixels. At a canvas width of 700 the item stays 900 wide and
        // the bar appears; at 1000 the item stretches to 1000 and the bar goes away. The bar takes
        // height and not width, so showing it cannot change the result of this test.
        const int needed = w_.form_frame.winfo_int("reqwidth");
        w_.form_canvas.call({"itemconfigure", item, "-width", std::max(width, needed)});
        const bool narrow = width < needed;
        // winfo manager answers "pack" only while the bar is packed. Checking it means that the
        // frequent resize events repack nothing unless the state really changes.
        const bool shown = w_.form_xbar.winfo("manager") == "pack";
        if (narrow && !shown) {
            // The bar has to come before the canvas in the packing order. The canvas fills all
            // space that is left, so a bar packed after it would get none.
            w_.form_xbar.pack({"-side", "bottom", "-fill", "x", "-before", w_.form_canvas.path()});
        } else if (!narrow && shown) {
            // Goes back to the left edge before the bar is removed, or a form scrolled sideways
            // could stay shifted with no bar to bring it back.
            w_.form_canvas.call({"xview", "moveto", 0});
            app_.call({"pack", "forget", w_.form_xbar.path()});
        }
    };
    w_.form_canvas.bind("<Configure>", [fit_width](const tk::Event& e) { fit_width(e.width); });
    // Rows shown or hidden change what the form needs.
    w_.form_frame.bind("<Configure>", [this, fit_width](const tk::Event&) {
        fit_width(w_.form_canvas.winfo_int("width"));
        // The scroll region must follow the size of the frame. With an old region, rows that were
        // just added could not be reached, and after rows were removed the form would scroll into
        // empty space.
        w_.form_canvas.configure({"-scrollregion", w_.form_canvas.call({"bbox", "all"})});
    });
    build_source_section(w_.form_frame);
    build_capture_section(w_.form_frame);
    build_output_section(w_.form_frame);
    build_run_section(w_.form_frame);
}

namespace {

// A card with a numbered title bar; returns the body that holds the rows.
Widget section(tk::App& app, const Widget& parent, int number, const std::string& title) {
    const Widget card = make_widget(app, "ttk::frame", parent,
                                    {"-style", "Card.TFrame", "-padding", tk::string_obj("16 10 16 12")});
    card.pack({"-fill", "x", "-pady", tk::string_obj("0 10")});
    const Widget bar = make_widget(app, "ttk::frame", card, {"-style", "CardBody.TFrame"});
    bar.pack({"-fill", "x", "-pady", tk::string_obj("0 8")});
    make_widget(app, "ttk::label", bar, {"-text", std::to_string(number), "-style", "Badge.TLabel"})
        .pack({"-side", "left"});
    make_widget(app, "ttk::label", bar, {"-text", title, "-style", "Section.TLabel"})
        .pack({"-side", "left", "-padx", tk::string_obj("10 0")});
    // Rows go into a frame of their own because the title bar above is packed, and Tk does not
    // accept pack and grid in the same parent. This leaves the caller free: the run section packs
    // its rows and the other sections use grid.
    Widget content = make_widget(app, "ttk::frame", card, {"-style", "CardBody.TFrame"});
    content.pack({"-fill", "x"});
    return content;
}

Widget label(tk::App& app, const Widget& parent, const std::string& text, const char* style = "Card.TLabel") {
    return make_widget(app, "ttk::label", parent, {"-text", text, "-style", style});
}

// Read-only means the user can pick a listed value but not type one. It does not check the
// variable: text set from code is shown even if it is not in the list, so the words listed by the
// callers have to match those that the form values are converted to.
Widget combo(tk::App& app, const Widget& parent, const tk::StringVar& var,
             std::initializer_list<const char*> values, int width = 18) {
    std::vector<tk::Obj> items;
    for (const char* v : values) items.push_back(tk::string_obj(v));
    return make_widget(
        app, "ttk::combobox", parent,
        {"-textvariable", var.name(), "-values", tk::list_obj(items), "-state", "readonly", "-width", width});
}

// The box and the variable are linked by name, so no code is needed to copy the state. A command
// is added only when something else in the form must react to the click.
Widget check(tk::App& app, const Widget& parent, const std::string& text, const tk::BoolVar& var,
             const std::string& command = "") {
    Args args{"-text", text, "-variable", var.name()};
    if (!command.empty()) {
        args.emplace_back("-command");
        args.emplace_back(command);
    }
    return make_widget(app, "ttk::checkbutton", parent, args);
}

// The limits apply to the arrows and arrow keys. Text typed by hand is not held to them.
Widget spin(tk::App& app, const Widget& parent, const tk::IntVar& var, int from, int to, int width) {
    return make_widget(
        app, "ttk::spinbox", parent,
        {"-textvariable", var.name(), "-from", from, "-to", to, "-width", width, "-increment", 1});
}

}  // namespace

// Adds a label in column 0 and an entry in column 1 of a grid row. The weight on column 1 belongs
// to the parent, not to the row, so one call lets that column take the spare width for all rows of
// the section, including entries placed there by other code.
Widget TKVGuiApp::row_entry(const Widget& parent, const std::string& text, const tk::StringVar& variable,
                            int row) {
    label(app_, parent, text)
        .grid({"-row", row, "-column", 0, "-sticky", "w", "-pady", 6, "-padx", tk::string_obj("0 10")});
    Widget entry = make_widget(app_, "ttk::entry", parent, {"-textvariable", variable.name()});
    entry.grid({"-row", row, "-column", 1, "-sticky", "ew", "-pady", 6});
    app_.call({"grid", "columnconfigure", parent.path(), 1, "-weight", 1});
    return entry;
}

void TKVGuiApp::build_source_section(const Widget& parent) {
    const Widget body = section(app_, parent, 1, "Input source and destination");
    auto& v = *v_;
    // Turns a pointer to a member function into a Tk command name, so that buttons can name the
    // method they run. The same helper is used in the run section.
    const auto cmd = [this](void (TKVGuiApp::*method)()) {
        return app_.make_command([this, method](const auto&) { (this->*method)(); });
    };
    // One command is registered and shared by the three radio buttons. It gets no hint about which
    // was clicked, and does not need one: the variable already holds the new value when Tk runs
    // it.
    const std::string source_cmd = cmd(&TKVGuiApp::update_input_source_controls);
    label(app_, body, "Input source:").grid({"-row", 1, "-column", 0, "-sticky", "w", "-pady", 6});
    const Widget radios = make_widget(app_, "ttk::frame", body, {"-style", "CardBody.TFrame"});
    radios.grid({"-row", 1, "-column", 1, "-columnspan", 2, "-sticky", "w"});
    for (const auto& [text, value] :
         {std::pair{"Web URL", "web_url"}, std::pair{"Local HTML file", "local_html"},
          std::pair{"ChatGPT export ZIP", "chatgpt_zip"}}) {
        make_widget(
            app_, "ttk::radiobutton", radios,
            {"-text", text, "-value", value, "-variable", v.input_source.name(), "-command", source_cmd})
            .pack({"-side", "left", "-padx", tk::string_obj("0 18")});
    }
    // Options in extra are added after the common ones. When an option appears twice, Tk uses the
    // last, so a caller can also override a default here.
    const auto place = [](const Widget& w, int row, int column, const char* sticky, Args extra = {}) {
        Args args{"-row", row, "-column", column, "-sticky", sticky, "-pady", 4};
        args.insert(args.end(), extra.begin(), extra.end());
        w.grid(args);
    };
    const Args label_pad{"-padx", tk::string_obj("0 10")};
    const Args button_pad{"-padx", tk::string_obj("8 0")};
    // The widgets for the three sources are all created and given fixed rows, 2 to 5, whichever
    // source is selected. They are kept in w_ so that update_input_source_controls can adjust them
    // without building anything again.
    w_.url_label = label(app_, body, "Web URL:");
    w_.url_entry = make_widget(app_, "ttk::entry", body, {"-textvariable", v.url.name()});
    place(w_.url_label, 2, 0, "w", label_pad);
    place(w_.url_entry, 2, 1, "ew");
    w_.html_file_label = label(app_, body, "Local HTML file:");
    w_.html_file_entry = make_widget(app_, "ttk::entry", body, {"-textvariable", v.html_file.name()});
    w_.browse_html_button = make_widget(
        app_, "ttk::button", body, {"-text", "Browse...", "-command", cmd(&TKVGuiApp::browse_html_file)});
    place(w_.html_file_label, 3, 0, "w", label_pad);
    place(w_.html_file_entry, 3, 1, "ew");
    place(w_.browse_html_button, 3, 2, "w", button_pad);
    w_.chatgpt_zip_label = label(app_, body, "ChatGPT export ZIP:");
    w_.chatgpt_zip_entry = make_widget(app_, "ttk::entry", body, {"-textvariable", v.chatgpt_zip.name()});
    w_.browse_chatgpt_zip_button =
        make_widget(app_, "ttk::button", body,
                    {"-text", "Browse...", "-command", cmd(&TKVGuiApp::browse_chatgpt_zip_file)});
    place(w_.chatgpt_zip_label, 4, 0, "w", label_pad);
    place(w_.chatgpt_zip_entry, 4, 1, "ew");
    place(w_.browse_chatgpt_zip_button, 4, 2, "w", button_pad);
    w_.chatgpt_conversation_label = label(app_, body, "Conversation:");
    // Created without a list of values; the button beside it runs load_chatgpt_conversations.
    // Until then the box shows whatever text the variable received from the settings.
    w_.chatgpt_conversation_combo =
        make_widget(app_, "ttk::combobox", body,
                    {"-textvariable", v.chatgpt_conversation.name(), "-state", "readonly", "-width", 80});
    w_.load_chatgpt_conversations_button =
        make_widget(app_, "ttk::button", body,
                    {"-text", "Load list", "-command", cmd(&TKVGuiApp::load_chatgpt_conversations)});
    place(w_.chatgpt_conversation_label, 5, 0, "w", label_pad);
    place(w_.chatgpt_conversation_combo, 5, 1, "ew");
    place(w_.load_chatgpt_conversations_button, 5, 2, "w", button_pad);
    row_entry(body, "Archive title (optional):", v.archive_title, 6);
    row_entry(body, "Output folder:", v.output_dir, 7);
    row_entry(body, "Browser profile folder:", v.profile_dir, 8);
    w_.resume_check = check(app_, body, "Resume interrupted archive", v.resume_enabled,
                            cmd(&TKVGuiApp::update_resume_controls));
    place(w_.resume_check, 9, 0, "w");
    place(label(app_, body, "Use only for an output folder from an interrupted TKV run.", "Muted.TLabel"), 9,
          1, "w");
    w_.resume_folder_label = label(app_, body, "Resume folder:");
    w_.resume_folder_entry = make_widget(app_, "ttk::entry", body, {"-textvariable", v.resume_folder.name()});
    w_.browse_resume_folder_button = make_widget(
        app_, "ttk::button", body, {"-text", "Browse...", "-command", cmd(&TKVGuiApp::browse_resume_folder)});
    place(w_.resume_folder_label, 10, 0, "w", label_pad);
    place(w_.resume_folder_entry, 10, 1, "ew");
    place(w_.browse_resume_folder_button, 10, 2, "w", button_pad);
}

void TKVGuiApp::build_capture_section(const Widget& parent) {
    const Widget body = section(app_, parent, 2, "Capture options");
    auto& v = *v_;
    // Unlike the helper of the same name in the source section, this one has a right padding of 12
    // built in, since labels and fields sit side by side in four columns here.
    const auto place = [](const Widget& w, int row, int column, const char* sticky, Args extra = {}) {
        Args args{"-row", row,     "-column", column,  "-sticky",
                  sticky, "-pady", 5,         "-padx", tk::string_obj("0 12")};
        args.insert(args.end(), extra.begin(), extra.end());
        w.grid(args);
    };
    place(label(app_, body, "Scroll strategy:"), 0, 0, "w");
    place(combo(app_, body, v.scroll_strategy,
                {"auto", "chat_container", "normal_webpage", "infinite_lazy_page", "full_document",
                 "manual_fallback"},
                22),
          0, 1, "w");
    w_.archive_entire_content_check =
        check(app_, body, "Archive entire content", v.archive_entire_content,
              app_.make_command([this](const auto&) { update_capture_scope_controls(); }));
    place(w_.archive_entire_content_check, 1, 0, "w", {"-columnspan", 2});
    place(label(app_, body, "Crop mode:"), 2, 0, "w");
    place(combo(app_, body, v.crop, {"content", "scroll", "full"}), 2, 1, "w");
    place(label(app_, body, "Overlap px:"), 2, 2, "w");
    place(spin(app_, body, v.overlap_px, kOverlapPx.low, kOverlapPx.high, 8), 2, 3, "w");
    place(label(app_, body, "Image format:"), 3, 0, "w");
    place(combo(app_, body, v.image_format, {"png", "jpeg"}), 3, 1, "w");
    place(label(app_, body, "JPEG quality:"), 3, 2, "w");
    place(spin(app_, body, v.jpeg_quality, kJpegQuality.low, kJpegQuality.high, 8), 3, 3, "w");
    const Widget switches = make_widget(app_, "ttk::frame", body, {"-style", "CardBody.TFrame"});
    place(switches, 4, 0, "w", {"-columnspan", 4});
    // The first pair spells out its type so that the compiler can work out the list type; the
    // shorter entries after it are converted to that type.
    for (const auto& [text, var] : {std::pair<const char*, const tk::BoolVar*>{"Cover page", &v.cover_page},
                                    {"Show browser", &v.headed},
                                    {"Manual start", &v.manual_start},
                                    {"Hide floating UI", &v.hide_floating_ui}})
        check(app_, switches, text, *var).pack({"-side", "left", "-padx", tk::string_obj("0 18")});
    // The help text and the frame below have rows of their own, 5 and 6, and both span the four
    // columns, so either can be shown or hidden without moving the fields above.
    w_.capture_scope_help =
        make_widget(app_, "ttk::label", body,
                    {"-text", "Archive the complete conversation or page without entering a page count.",
                     "-style", "Muted.TLabel", "-wraplength", 850});
    place(w_.capture_scope_help, 5, 0, "w", {"-columnspan", 4});
    w_.capture_limit_frame = make_widget(app_, "ttk::labelframe", body,
                                         {"-text", "Capture from current position", "-padding", 10});
    place(w_.capture_limit_frame, 6, 0, "ew", {"-columnspan", 4});
    const Widget& f = w_.capture_limit_frame;
    place(label(app_, f, "Stop scrolling after:"), 0, 0, "w");
    w_.max_pages_spin = spin(app_, f, v.max_pages, 1, kMaxPages.high, 8);
    place(w_.max_pages_spin, 0, 1, "w");
    place(label(app_, f, "screen captures at most; A4 page counts may differ.", "Muted.TLabel"), 0, 2, "w");
    place(label(app_, f, "Capture direction:"), 1, 0, "w");
    place(combo(app_, f, v.capture_direction, {"auto", "up", "down"}, 8), 1, 1, "w");
    place(label(app_, f, "auto = upward at the end, otherwise downward; archive stays in reading order.",
                "Muted.TLabel"),
          1, 2, "w");
    // Comes last because it works on the widgets made just above. It is needed once here since the
    // check box's command does not run for the value loaded from the settings.
    update_capture_scope_controls();
}

void TKVGuiApp::build_output_section(const Widget& parent) {
    const Widget body = section(app_, parent, 3, "Output files");
    auto& v = *v_;
    // Counts the check boxes to place them three to a row: numbers 0 to 2 land in row 0, and 3 and
    // 4 in row 1. A sixth would still fit, but a seventh would fall into row 2, where the output
    // mode is placed.
    int column = 0;
    for (const auto& [text, var] :
         {std::pair<const char*, const tk::BoolVar*>{"PDF visual archive", &v.create_pdf},
          {"DOCX editable document", &v.create_docx},
          {"HTML offline archive", &v.create_html},
          {"Markdown text archive", &v.create_markdown},
          {"OCR from web images (TXT)", &v.create_ocr}}) {
        check(app_, body, text, *var)
            .grid({"-row", column / 3, "-column", column % 3, "-sticky", "w", "-pady", 4, "-padx",
                   tk::string_obj("0 24")});
        ++column;
    }
    label(app_, body, "Output mode:")
        .grid({"-row", 2, "-column", 0, "-sticky", "w", "-pady", tk::string_obj("10 0")});
    combo(app_, body, v.output_mode, {"customer", "advanced"})
        .grid({"-row", 2, "-column", 1, "-sticky", "w", "-pady", tk::string_obj("10 0")});
}

// The buttons for cancelling, for confirming a manual start and for opening results begin
// disabled, since there is neither a run nor a result yet. They are kept in w_ so that the run
// logic can switch them later.
void TKVGuiApp::build_run_section(const Widget& parent) {
    const Widget body = section(app_, parent, 4, "Start and open results");
    const auto cmd = [this](void (TKVGuiApp::*method)()) {
        return app_.make_command([this, method](const auto&) { (this->*method)(); });
    };
    const Widget actions = make_widget(app_, "ttk::frame", body, {"-style", "CardBody.TFrame"});
    actions.pack({"-fill", "x"});
    w_.start_button = make_widget(
        app_, "ttk::button", actions,
        {"-text", "Start Archive", "-style", "Accent.TButton", "-command", cmd(&TKVGuiApp::start_archive)});
    w_.cancel_button = make_widget(
        app_, "ttk::button", actions,
        {"-text", "Cancel Archive", "-state", "disabled", "-command", cmd(&TKVGuiApp::cancel_archive)});
    w_.ready_button = make_widget(app_, "ttk::button", actions,
                                  {"-text", "Target page is ready — Start capture", "-state", "disabled",
                                   "-command", cmd(&TKVGuiApp::confirm_manual_start)});
    w_.save_button = make_widget(app_, "ttk::button", actions,
                                 {"-text", "Save Settings", "-command", cmd(&TKVGuiApp::save_settings)});
    for (const auto* w : {&w_.start_button, &w_.cancel_button, &w_.ready_button})
        w->pack({"-side", "left", "-padx", tk::string_obj("0 8")});
    w_.save_button.pack({"-side", "right"});
    // Bound to the status variable, so set_status changes the visible text without touching this
    // label.
    make_widget(app_, "ttk::label", body, {"-textvariable", status_var_.name(), "-style", "Status.TLabel"})
        .pack({"-fill", "x", "-pady", tk::string_obj("10 8")});
    const Widget opens = make_widget(app_, "ttk::frame", body, {"-style", "CardBody.TFrame"});
    opens.pack({"-fill", "x"});
    // Makes one disabled button, packs it to the right of the ones before it and returns its
    // handle. The order of the calls below is therefore the order on screen.
    const auto open_button = [&](const char* text, void (TKVGuiApp::*method)()) {
        Widget b = make_widget(app_, "ttk::button", opens,
                               {"-text", text, "-state", "disabled", "-command", cmd(method)});
        b.pack({"-side", "left", "-padx", tk::string_obj("0 6")});
        return b;
    };
    w_.open_folder_button = open_button("Open Folder", &TKVGuiApp::open_output_folder);
    w_.open_pdf_button = open_button("Open PDF", &TKVGuiApp::open_pdf);
    w_.open_archive_index_button = open_button("Open HTML", &TKVGuiApp::open_archive_index);
    w_.open_docx_button = open_button("Open DOCX", &TKVGuiApp::open_docx);
    w_.open_markdown_button = open_button("Open Markdown", &TKVGuiApp::open_markdown);
    w_.open_ocr_button = open_button("Open OCR", &TKVGuiApp::open_ocr);
    // A row of its own: beside the six Open buttons it was cut off on narrow screens.
    const Widget more = make_widget(app_, "ttk::frame", body, {"-style", "CardBody.TFrame"});
    more.pack({"-fill", "x", "-pady", tk::string_obj("8 0")});
    // Starts enabled, unlike the Open buttons, because converting an image does not depend on an
    // earlier archive run.
    w_.image_button =
        make_widget(app_, "ttk::button", more,
                    {"-text", "Image / screenshot to DOCX...", "-command", cmd(&TKVGuiApp::open_image_ocr)});
    w_.image_button.pack({"-side", "right"});
}

void TKVGuiApp::scroll_into_view(const Widget& target) {
    // Both screen positions shift together when the form scrolls, so their difference is the place
    // of the control within the form, whatever the current scroll position.
    const int top = target.winfo_int("rooty") - w_.form_frame.winfo_int("rooty");
    const int bottom = top + target.winfo_int("height");
    // At least 1, because the height is a divisor below and a frame that has not been laid out yet
    // can report a tiny size.
    const int total = std::max(w_.form_frame.winfo_int("height"), 1);
    const int view = w_.form_canvas.winfo_int("height");
    const auto yview = tk::list_items(w_.form_canvas.call({"yview"}));
    if (yview.size() != 2) return;
    const double first = std::stod(yview[0].text());
    // Turns the fraction into pixels. With a form 1200 high, a view of 400 and a first fraction of
    // 0.25, the visible part runs from 300 to 700. A control that lies fully within it matches
    // neither branch, and the form stays still.
    const int shown_top = static_cast<int>(first * total);
    if (top < shown_top) {
        // Puts the control 12 pixels below the upper edge: a top of 200 gives 188 / 1200. The
        // lower limit of 0 covers controls near the start of the form, where the margin would lead
        // to a negative position.
        w_.form_canvas.call({"yview", "moveto", static_cast<double>(std::max(top - 12, 0)) / total});
    } else if (bottom > shown_top + view) {
        // Puts the control 12 pixels above the lower edge. With the numbers above and a bottom of
        // 800, the new top is 800 + 12 - 400 = 412, so the view ends at 812.
        w_.form_canvas.call({"yview", "moveto", static_cast<double>(bottom + 12 - view) / total});
    }
}

void TKVGuiApp::bind_scrolling() {
    const std::string canvas = w_.form_canvas.path();
    // Tk paths show nesting with dots, so a widget is inside when its path starts with the canvas
    // path and a dot. The dot matters: without it a sibling called ".a.canvas2" would count as
    // part of ".a.canvas".
    const auto inside_form = [canvas](const std::string& widget) {
        return widget == canvas || widget.rfind(canvas + ".", 0) == 0;
    };
    const auto scroll = [this](int units) {
        const auto view = tk::list_items(w_.form_canvas.call({"yview"}));
        // These fractions mean that the whole form is in view. Stopping here keeps the form in
        // place when there is nothing to scroll.
        if (view.size() == 2 && view[0].text() == "0.0" && view[1].text() == "1.0") return;
        w_.form_canvas.call({"yview", "scroll", units, "units"});
    };
    // A wheel over a list box or spin box scrolls the form, not the value.
    for (const char* tag : {"TCombobox", "TSpinbox"})
        for (const char* sequence : {"<MouseWheel>", "<Button-4>", "<Button-5>"})
            tk::clear_tag_binding(app_, tag, sequence);
    // X11 reports the wheel as presses of buttons 4 and 5, which carry no distance; button 4 is
    // upward, hence the negative units. The handlers sit on the "all" tag so that they hear events
    // from every nested control, and inside_form then leaves the log and other windows alone.
    tk::bind_tag(app_, "all", "<Button-4>", [=](const tk::Event& e) {
        if (inside_form(e.widget)) scroll(-kWheelUnits);
    });
    tk::bind_tag(app_, "all", "<Button-5>", [=](const tk::Event& e) {
        if (inside_form(e.widget)) scroll(kWheelUnits);
    });
    tk::bind_tag(app_, "all", "<MouseWheel>", [=](const tk::Event& e) {
        // Only the sign of delta counts, so 120 and 240 both scroll by three units. A positive
        // delta means away from the user, which is upward; zero is ignored because it has no
        // direction.
        if (inside_form(e.widget) && e.delta != 0) scroll(e.delta > 0 ? -kWheelUnits : kWheelUnits);
    });
    // Tabbing to a field that is out of view brings it into view. Only a move of the
    // focus to another control of the form counts: a drop-down's list is a window of
    // its own (its place on the screen is not a place in the form), and the focus
    // coming back to the control it already had, from that list or from another
    // window, must leave the form where the user put it (it moved the form by the
    // height of the section around the control).
    const std::string toplevel = root_.path();
    // The last focused control has to be remembered from one event to the next, after this
    // function has returned. The shared pointer gives the stored handler that memory, and copies
    // of the handler share it.
    auto last_focus = std::make_shared<std::string>();
    tk::bind_tag(app_, "all", "<FocusIn>", [this, inside_form, toplevel, last_focus](const tk::Event& e) {
        // The frames around the control hear of the move too (X tells each ancestor);
        // only the control that holds the focus now counts.
        if (app_.call_text({"focus"}) != e.widget) return;
        const tk::Widget target(app_, e.widget);
        // The existence test comes first, as asking Tk for the toplevel of a destroyed widget is
        // an error. The toplevel test is needed because the path of a drop-down list begins with
        // that of its combo box and would pass inside_form. Returning before the name is stored
        // means a visit to another window does not replace the remembered control.
        if (!target.exists() || target.winfo("toplevel") != toplevel || *last_focus == e.widget) return;
        *last_focus = e.widget;
        // Controls outside the form are remembered above but not scrolled to, so going from a
        // field to a header button and back counts as a new move. The canvas itself is left out,
        // since it is the view and not something placed in the form.
        if (inside_form(e.widget) && e.widget != w_.form_canvas.path()) scroll_into_view(target);
    });
}

}  // namespace tkv::ui
