/*
 * Wraps one Tcl interpreter with Tk and connects C++ callbacks to its commands and timers.
 * Callbacks reach Tcl as heap records passed through a ClientData pointer, and Tcl calls back into
 * small static functions that unpack them. Exceptions stop at that boundary and go to
 * report_error, because they must not unwind through Tcl's C frames. Callbacks run while events
 * are processed, by main_loop, by the update methods or by a Tcl command that enters the event
 * loop itself.
 */
#include "support/tk/app.hpp"

#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <exception>
#include <mutex>

namespace tkv::tk {
namespace {

// Allocated by make_command and owned by the Tcl command; Tcl frees it through delete_command when
// the command or the interpreter is deleted.
struct CommandData {
    App* app;
    Command command;
};

int run_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* self = static_cast<CommandData*>(data);
    try {
        CommandArgs args;
        args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
        for (int i = 1; i < objc; ++i) args.push_back(to_utf8(objv[i]));
        self->command(args);
    } catch (const std::exception& error) {
        self->app->report_error(error.what());
    } catch (...) {
        self->app->report_error("unknown error in a window callback");
    }
    // Even a failed callback returns TCL_OK with an empty result, so the script that invoked it
    // carries on and the error is reported just once, through the handler.
    Tcl_ResetResult(interp);
    return TCL_OK;
}

void delete_command(ClientData data) {
    delete static_cast<CommandData*>(data);
}

}  // namespace

struct App::TimerData {
    App* app;
    std::function<void()> callback;
    Tcl_TimerToken token = nullptr;
};

namespace {

void run_timer(ClientData data) {
    std::unique_ptr<App::TimerData> timer(static_cast<App::TimerData*>(data));
    // The unique_ptr now owns the record, so it must leave timers_ before the callback runs;
    // otherwise ~App would delete it a second time.
    timer->app->timer_done(timer.get());
    try {
        timer->callback();
    } catch (const std::exception& error) {
        timer->app->report_error(error.what());
    } catch (...) {
        timer->app->report_error("unknown error in a timed window callback");
    }
}

}  // namespace

App::App() : post_target_(std::make_shared<PostTarget>()) {
    static std::once_flag library_once;
    // Tcl needs this call once per process before the first interpreter is created, since it sets
    // up the library, including its encodings.
    std::call_once(library_once, [] { Tcl_FindExecutable(nullptr); });
    interp_ = Tcl_CreateInterp();
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        // The message is copied before the interpreter that holds it goes away. The destructor
        // does not run after a throwing constructor, so the interpreter is deleted here.
        const std::string message = Tcl_GetStringResult(interp_);
        Tcl_DeleteInterp(interp_);
        interp_ = nullptr;
        throw TclError(message);
    }
    error_handler_ = [](std::string_view message) {
        std::fprintf(stderr, "Window callback failed: %.*s\n", static_cast<int>(message.size()),
                     message.data());
    };
    std::lock_guard lock(post_target_->mutex);
    post_target_->thread_id = Tcl_GetCurrentThread();
    post_target_->alive = true;
    post_target_->on_error = [this](const char* message) { report_error(message); };
}

App::~App() {
    {
        // Posters share this target and may outlive the App, so it is marked dead under the lock
        // first, and the handler that captured `this` is dropped.
        std::lock_guard lock(post_target_->mutex);
        post_target_->alive = false;
        post_target_->on_error = nullptr;
    }
    for (auto* timer : timers_) {
        // A pending handler still points at its record, so it is cancelled before the record is
        // freed.
        Tcl_DeleteTimerHandler(timer->token);
        delete timer;
    }
    timers_.clear();
    if (!interp_) return;
    if (root_exists()) Tcl_EvalEx(interp_, "destroy .", -1, TCL_EVAL_GLOBAL);
    Tcl_DeleteInterp(interp_);
}

Obj App::call(const Args& args) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(args.size());
    for (const auto& arg : args) objv.push_back(arg.obj().get());
    // Tcl_EvalObjv takes its own references; ours stay held by `args`.
    const int code = Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    // Holding a reference keeps the result alive through the reset below and through later
    // commands.
    Obj result(Tcl_GetObjResult(interp_));
    if (code != TCL_OK) {
        const std::string message = result.text();
        Tcl_ResetResult(interp_);
        throw TclError(message);
    }
    return result;
}

std::string App::make_command(Command command) {
    std::string name = unique_name("::tkv_cmd");
    Tcl_CreateObjCommand(interp_, name.c_str(), run_command, new CommandData{this, std::move(command)},
                         delete_command);
    commands_.push_back(name);
    return name;
}

void App::forget_command(const std::string& name) {
    Tcl_DeleteCommand(interp_, name.c_str());
}

void App::after(std::chrono::milliseconds delay, std::function<void()> callback) {
    const auto ms = delay.count() < 0 ? 0 : delay.count();
    auto* timer = new TimerData{this, std::move(callback)};
    timer->token = Tcl_CreateTimerHandler(static_cast<int>(ms), run_timer, timer);
    timers_.insert(timer);
}

void App::timer_done(TimerData* timer) {
    timers_.erase(timer);
}

void App::set_error_handler(std::function<void(std::string_view)> handler) {
    error_handler_ = std::move(handler);
}

void App::report_error(std::string_view message) const {
    // An empty handler is allowed and drops the message.
    if (error_handler_) error_handler_(message);
}

void App::update() {
    // Ends once nothing is ready, so callbacks that keep queueing ready work keep it looping.
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
    }
}

void App::update_idletasks() {
    while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
    }
}

void App::main_loop() {
    while (root_exists()) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

bool App::root_exists() const {
    return Tk_MainWindow(interp_) != nullptr;
}

std::string App::unique_name(std::string_view stem) {
    // All stems share one counter: "::tkv_cmd" may give "::tkv_cmd1" and the next stem "x" then
    // gives "x2".
    return std::string(stem) + std::to_string(++counter_);
}

}  // namespace tkv::tk
