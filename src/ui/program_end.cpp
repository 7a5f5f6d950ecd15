#include "ui/program_end.hpp"

#include <signal.h>

#include <atomic>
#include <cstdlib>

#include "support/tk/app.hpp"
#include "ui/main_window.hpp"

namespace tkv::ui {
namespace {

// How often the event loop looks for a stop signal, and how long a run it cancels
// has to reach its next check and save its state before the program ends anyway.
constexpr std::chrono::milliseconds kSignalPoll{100};
constexpr std::chrono::milliseconds kSignalGrace{20000};

// A signal handler may only set a flag; the event loop acts on it.
std::atomic<bool> g_stop_signal{false};

void on_stop_signal(int) {
    g_stop_signal = true;
}

void watch_for_stop_signal(tk::App& app, TKVGuiApp& window) {
    app.after(kSignalPoll, [&app, &window] {
        if (!g_stop_signal) return watch_for_stop_signal(app, window);
        // As a cancelled run ends: it stops at its next check, its state saved for a resume.
        window.stop_worker(kSignalGrace);
        app.call({"destroy", "."});
    });
}

}  // namespace

void run_until_closed(tk::App& app, TKVGuiApp& window) {
    for (const int stop : {SIGTERM, SIGHUP}) ::signal(stop, on_stop_signal);
    watch_for_stop_signal(app, window);
    app.main_loop();
    const bool worker_left = window.stop_worker(std::chrono::milliseconds(0));
    // The teardown would wait for what is still running (a capture between two of its
    // check points, a layout between two Tesseract runs); the user asked to close now.
    if (worker_left || window.image_job_running()) std::_Exit(0);
}

}  // namespace tkv::ui
