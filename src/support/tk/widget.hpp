#pragma once
// A Tk widget by path name, with the operations windows need: options, state,
// geometry managers, bindings and queries. A Widget is a cheap handle; the Tk
// widget itself lives until it or its parent is destroyed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/tk/app.hpp"

namespace tkv::tk {

/// The fields of a Tk event that handlers read; absent fields are 0 or empty.
struct Event {
    int x = 0, y = 0;            // pointer position in the widget
    int x_root = 0, y_root = 0;  // pointer position on the screen
    int delta = 0;               // wheel delta (<MouseWheel>)
    int width = 0, height = 0;   // new size (<Configure>)
    std::string widget;          // path of the widget the event is for
    std::string keysym;          // key name (key events)
};
using EventHandler = std::function<void(const Event& event)>;

class Widget {
  public:
    Widget() = default;
    Widget(App& app, std::string path) : app_(&app), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    App& app() const { return *app_; }
    bool valid() const { return app_ != nullptr; }

    /// Runs the widget's own command: `path args...`.
    Obj call(const Args& args) const;
    std::string call_text(const Args& args) const { return call(args).text(); }
    std::string cget(std::string_view option) const;
    /// Options as name, value pairs: {"-text", "Start"}.
    void configure(const Args& options) const;
    /// The -state option ("normal", "disabled", "readonly").
    void set_state(std::string_view state) const;
    std::string state() const { return cget("-state"); }
    /// The Tk class name (TEntry, TCombobox, TButton, Canvas...).
    std::string widget_class() const;

    /// Places the widget with grid and these options.
    void grid(const Args& options) const;
    /// Removes it from the grid; the grid remembers its cell and options.
    void grid_remove() const;
    /// Puts a removed widget back with its remembered options.
    void grid_restore() const;
    /// True while grid manages the widget (it is not removed).
    bool is_gridded() const;
    void pack(const Args& options) const;

    /// Binds `handler` to `sequence` ("<Button-1>") on this widget, replacing an earlier one.
    void bind(std::string_view sequence, EventHandler handler) const;
    void focus() const;
    bool exists() const;
    void destroy() const;
    /// Children in Tk's child order.
    std::vector<Widget> children() const;
    /// `winfo <what> path` as text or integer.
    std::string winfo(std::string_view what) const;
    int winfo_int(std::string_view what) const;
    /// Runs a button's or check button's command as a click would.
    void invoke() const { call({"invoke"}); }

  private:
    App* app_ = nullptr;
    std::string path_;
};

/// Creates a widget of Tk command `type` ("ttk::entry", "canvas") inside `parent`.
Widget make_widget(App& app, std::string_view type, const Widget& parent, const Args& options = {});
/// The root window ".".
Widget root_widget(App& app);
/// Binds on a tag (a class such as "TCombobox", or "all").
void bind_tag(App& app, std::string_view tag, std::string_view sequence, EventHandler handler);
/// Deletes a tag's binding (for example a class's wheel binding).
void clear_tag_binding(App& app, std::string_view tag, std::string_view sequence);
/// Return (and the keypad's Enter) on a focused themed button runs it, as Space
/// does; a disabled one stays still. For every themed button of the application.
void bind_return_to_buttons(App& app);
/// Binds a script that Tk runs for `sequence`; the script is built from our
/// command name only, with Tk's % fields after it.
std::string binding_script(const std::string& command);

}  // namespace tkv::tk
