#include "ui/about.hpp"

#include <algorithm>

#include "app/release_notes.hpp"
#include "support/tk/app.hpp"
#include "support/tk/palette.hpp"

namespace tkv::ui {
namespace {

// Tk's own message box wraps at three inches, so the release summary grew
// taller than the screen and its end was cut off; this box wraps wider and
// scrolls instead.
constexpr int kTextColumns = 76;
constexpr int kScreenAllowance = 180;  // title bar, padding and the OK row
constexpr int kMinTextRows = 6;

struct AboutBox {
    tk::Widget top, ok;
};

// Builds the box, withdrawn and placed over `parent`.
AboutBox build_about_window(const tk::Widget& parent) {
    tk::App& app = parent.app();
    const std::string summary = app::get_release_summary_text();
    const tk::Widget top = tk::make_widget(app, "toplevel", parent, {"-background", tk::palette::UI_BG});
    app.call({"wm", "withdraw", top.path()});
    app.call({"wm", "title", top.path(), "About Kestrune Web Archive"});
    app.call({"wm", "transient", top.path(), parent.path()});
    const tk::Widget body = tk::make_widget(app, "ttk::frame", top, {"-padding", 14});
    body.pack({"-fill", "both", "-expand", 1});
    const tk::Widget text = tk::make_widget(
        app, "text", body, {"-wrap", "word", "-width", kTextColumns, "-height", kMinTextRows});
    text.configure({"-font", "TkDefaultFont", "-relief", "flat", "-borderwidth", 0, "-padx", 10, "-pady", 8});
    text.configure({"-background", tk::palette::UI_SURFACE, "-foreground", tk::palette::UI_TEXT});
    text.configure({"-highlightthickness", 1, "-highlightbackground", tk::palette::UI_BORDER,
                    "-highlightcolor", tk::palette::UI_BORDER});
    const tk::Widget bar = tk::make_widget(app, "ttk::scrollbar", body,
                                           {"-orient", "vertical", "-command", text.path() + " yview"});
    text.configure({"-yscrollcommand", bar.path() + " set"});
    text.call({"insert", "end", summary});
    text.configure({"-state", "disabled"});
    const tk::Widget ok = tk::make_widget(app, "ttk::button", body, {"-text", "OK", "-default", "active"});
    // Closing gives the focus and the grab back to where they were, as Tk's own
    // boxes do; a destroyed focus window would leave the main window deaf to keys.
    ok.configure({"-command", app.make_command([&app, top, ok](const auto&) {
                      app.call({"::tk::RestoreFocusGrab", top.path(), ok.path()});
                  })});
    text.grid({"-row", 0, "-column", 0, "-sticky", "nsew"});
    bar.grid({"-row", 0, "-column", 1, "-sticky", "ns"});
    ok.grid({"-row", 1, "-column", 0, "-columnspan", 2, "-pady", tk::string_obj("12 0")});
    app.call({"grid", "rowconfigure", body.path(), 0, "-weight", 1});
    app.call({"grid", "columnconfigure", body.path(), 0, "-weight", 1});
    // As tall as the wrapped summary, but never taller than the screen allows.
    app.update_idletasks();
    const int wrapped = std::stoi(text.call_text({"count", "-displaylines", "1.0", "end"}));
    const int line =
        std::max(1, std::stoi(app.call_text({"font", "metrics", "TkDefaultFont", "-linespace"})));
    const int fit = (top.winfo_int("screenheight") - kScreenAllowance) / line;
    text.configure({"-height", std::max(kMinTextRows, std::min(wrapped + 1, fit))});
    for (const char* key : {"<Return>", "<Escape>", "<KP_Enter>"})
        top.bind(key, [ok](const tk::Event&) { ok.invoke(); });
    app.call({"::tk::PlaceWindow", top.path(), "widget", parent.path()});
    return {top, ok};
}

}  // namespace

void show_about_dialog(const tk::Widget& parent) {
    tk::App& app = parent.app();
    const auto [top, ok] = build_about_window(parent);
    app.call({"wm", "deiconify", top.path()});
    app.call({"tkwait", "visibility", top.path()});
    app.call({"::tk::SetFocusGrab", top.path(), ok.path()});
    app.call({"tkwait", "window", top.path()});
}

void open_release_notes(tk::Dialogs& dialogs, const tk::Widget& parent, const std::filesystem::path& folder,
                        const std::function<void(const std::filesystem::path&)>& open_path) {
    try {
        std::filesystem::create_directories(folder);
        const auto path = app::save_release_notes_file(folder / app::release_notes_file_name());
        open_path(path);
    } catch (const std::exception& error) {
        dialogs.message(tk::BoxKind::error, "Release Notes Error",
                        std::string("Could not open release notes:\n") + error.what(), parent);
    }
}

}  // namespace tkv::ui
