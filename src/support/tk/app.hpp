#pragma once
// One Tcl interpreter with Tk loaded, owned on the thread that made it. Every
// command goes through Tcl_EvalObjv with one value per argument, so no data is
// ever read as script.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/tk/obj.hpp"
#include "support/tk/poster.hpp"

struct Tcl_Interp;

namespace tkv::tk {

/// The arguments that Tcl passed to a command of ours (without the command name).
using CommandArgs = std::vector<std::string>;
/// A callback for Tcl; whatever it throws is caught and handed to the error handler.
using Command = std::function<void(const CommandArgs& args)>;

/// The Tk application: creates the interpreter and the root window ".".
/// Throws TclError when Tk cannot start (no display). Not copyable; use it
/// only on the thread that constructed it.
class App {
  public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Tcl_Interp* interp() const { return interp_; }

    /// Runs one command; returns its result. Throws TclError with Tcl's message.
    Obj call(const Args& args);
    std::string call_text(const Args& args) { return call(args).text(); }

    /// Registers `command` under a fresh name and returns that name. The command
    /// lives until the App dies or `forget_command` is called.
    std::string make_command(Command command);
    void forget_command(const std::string& name);

    /// Runs `callback` once on this thread after `delay` (0: as soon as events run).
    void after(std::chrono::milliseconds delay, std::function<void()> callback);

    /// A handle that any thread may use to run work on this thread.
    Poster poster() const { return Poster(post_target_); }

    /// Where exceptions thrown inside callbacks go; the default writes to stderr.
    void set_error_handler(std::function<void(std::string_view message)> handler);
    /// Reports an exception caught at a callback boundary.
    void report_error(std::string_view message) const;

    /// Processes every pending event and idle task, then returns (for tests and redraws).
    void update();
    void update_idletasks();
    /// Runs the event loop until the root window is destroyed.
    void main_loop();
    /// True while the root window exists.
    bool root_exists() const;

    /// A fresh unique name with `stem` in it, for widgets and variables.
    std::string unique_name(std::string_view stem);

    struct TimerData;
    /// Internal: a timer that fired forgets itself.
    void timer_done(TimerData* timer);

  private:
    std::set<TimerData*> timers_;
    Tcl_Interp* interp_ = nullptr;
    std::shared_ptr<PostTarget> post_target_;
    std::function<void(std::string_view)> error_handler_;
    unsigned long counter_ = 0;
    std::vector<std::string> commands_;
};

}  // namespace tkv::tk
