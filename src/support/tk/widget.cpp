/*
 * Turns calls on a widget handle into Tcl commands that carry the widget's path, and turns Tk
 * events back into Event values. For a binding, the handler is wrapped and registered as a command
 * with the App, and binding_script appends Tk's % fields to that command's name. When the event
 * fires, Tk fills in the fields and parse_event reads them by position. The handle stores only the
 * App pointer and the path, so the widget may be gone while the handle remains; exists() asks Tk.
 */
#include "support/tk/widget.hpp"

#include "support/base/numbers.hpp"

namespace tkv::tk {
namespace {

int field_int(const std::string& text) {
    const auto value = tkv::numbers::parse_int(text);
    return value ? static_cast<int>(*value) : 0;
}

Event parse_event(const CommandArgs& args) {
    Event event;
    // The positions follow the % fields in binding_script: %x is 0, %D is 4, %W is 7 and %K is 8.
    // Change both together. A missing argument reads as empty text.
    const auto at = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    event.x = field_int(at(0));
    event.y = field_int(at(1));
    event.x_root = field_int(at(2));
    event.y_root = field_int(at(3));
    event.delta = field_int(at(4));
    event.width = field_int(at(5));
    event.height = field_int(at(6));
    event.widget = at(7);
    event.keysym = at(8);
    return event;
}

Command event_command(EventHandler handler) {
    return [handler = std::move(handler)](const CommandArgs& args) { handler(parse_event(args)); };
}

}  // namespace

std::string binding_script(const std::string& command) {
    return command + " %x %y %X %Y %D %w %h %W %K";
}

Obj Widget::call(const Args& args) const {
    Args full;
    full.reserve(args.size() + 1);
    // The path goes first because Tk names a widget's command after it: for ".a", {"cget",
    // "-text"} runs `.a cget -text`.
    full.emplace_back(path_);
    full.insert(full.end(), args.begin(), args.end());
    return app_->call(full);
}

std::string Widget::cget(std::string_view option) const {
    return call_text({"cget", option});
}

void Widget::configure(const Args& options) const {
    Args full{"configure"};
    full.insert(full.end(), options.begin(), options.end());
    call(full);
}

void Widget::set_state(std::string_view state) const {
    configure({"-state", state});
}

std::string Widget::widget_class() const {
    return winfo("class");
}

void Widget::grid(const Args& options) const {
    Args full{"grid", "configure", path_};
    full.insert(full.end(), options.begin(), options.end());
    app_->call(full);
}

void Widget::grid_remove() const {
    app_->call({"grid", "remove", path_});
}

void Widget::grid_restore() const {
    // Without options, grid leaves the remembered cell and settings as they were.
    app_->call({"grid", path_});
}

bool Widget::is_gridded() const {
    // After grid_remove no manager is reported, so this turns false although the widget still
    // exists.
    return winfo("manager") == "grid";
}

void Widget::pack(const Args& options) const {
    Args full{"pack", "configure", path_};
    full.insert(full.end(), options.begin(), options.end());
    app_->call(full);
}

void Widget::bind(std::string_view sequence, EventHandler handler) const {
    const std::string command = app_->make_command(event_command(std::move(handler)));
    // The script has no leading "+", so Tk replaces the earlier binding for this sequence instead
    // of adding to it.
    app_->call({"bind", path_, sequence, binding_script(command)});
}

void Widget::focus() const {
    app_->call({"focus", path_});
}

bool Widget::exists() const {
    return app_->call_text({"winfo", "exists", path_}) == "1";
}

void Widget::destroy() const {
    app_->call({"destroy", path_});
}

std::vector<Widget> Widget::children() const {
    std::vector<Widget> result;
    for (const auto& item : list_items(app_->call({"winfo", "children", path_})))
        result.emplace_back(*app_, item.text());
    return result;
}

std::string Widget::winfo(std::string_view what) const {
    return app_->call_text({"winfo", what, path_});
}

int Widget::winfo_int(std::string_view what) const {
    return field_int(winfo(what));
}

Widget make_widget(App& app, std::string_view type, const Widget& parent, const Args& options) {
    // The root's path already ends in a dot: a child of "." starts with ".w", a child of ".a" with
    // ".a.w".
    const std::string stem = parent.path() == "." ? "." : parent.path() + ".";
    std::string path = app.unique_name(stem + "w");
    Args full{type, path};
    full.insert(full.end(), options.begin(), options.end());
    app.call(full);
    return Widget(app, path);
}

Widget root_widget(App& app) {
    return Widget(app, ".");
}

void bind_tag(App& app, std::string_view tag, std::string_view sequence, EventHandler handler) {
    const std::string command = app.make_command(event_command(std::move(handler)));
    app.call({"bind", tag, sequence, binding_script(command)});
}

void bind_return_to_buttons(App& app) {
    for (const char* key : {"<Return>", "<KP_Enter>"}) {
        // The handler keeps a reference to the App, so the App must live as long as the binding
        // can fire.
        bind_tag(app, "TButton", key, [&app](const Event& e) {
            const Widget button(app, e.widget);
            // Another binding for the same key press may have destroyed the button already, and
            // `instate` on a missing widget would raise an error, so existence is tested first.
            if (button.exists() && button.call_text({"instate", "!disabled"}) == "1") button.invoke();
        });
    }
}

void clear_tag_binding(App& app, std::string_view tag, std::string_view sequence) {
    app.call({"bind", tag, sequence, ""});
}

}  // namespace tkv::tk
