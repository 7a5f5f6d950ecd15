#include "ui/gui_main.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

#include "support/platform/folders.hpp"
#include "support/platform/this_process.hpp"
#include "support/tk/app.hpp"
#include "ui/about.hpp"
#include "ui/main_window.hpp"

namespace tkv::ui {
namespace {

// How often the event loop looks for a stop signal, and how long a run it cancels
// has to reach its next check and save its state before the program ends anyway.
constexpr std::chrono::milliseconds kSignalPoll{100};
constexpr std::chrono::milliseconds kSignalGrace{20000};

void watch_for_stop_signal(tk::App& app, TKVGuiApp& window) {
    app.after(kSignalPoll, [&app, &window] {
        if (!platform::stop_requested()) return watch_for_stop_signal(app, window);
        // As a cancelled run ends: it stops at its next check, its state saved for a resume.
        window.stop_worker(kSignalGrace);
        app.call({"destroy", "."});
    });
}

}  // namespace

void run_until_closed(tk::App& app, TKVGuiApp& window) {
    platform::catch_stop_signals();
    watch_for_stop_signal(app, window);
    app.main_loop();
    const bool worker_left = window.stop_worker(std::chrono::milliseconds(0));
    // The teardown would wait for what is still running (a capture between two of its
    // check points, a layout between two Tesseract runs); the user asked to close now.
    if (worker_left || window.image_job_running()) platform::end_process_now(0);
}

int main() {
    if (!platform::has_display()) {
        std::fputs(
            "Kestrune Web Archive needs a graphical display, and none is available (DISPLAY is not set).\n",
            stderr);
        return 1;
    }
    std::unique_ptr<tk::App> app;
    try {
        app = std::make_unique<tk::App>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Kestrune Web Archive could not open its window: %s\n", error.what());
        return 1;
    }
    // A windowed program has no console: what is printed outside a run's log is discarded.
    platform::bind_standard_streams_to_null();
    app->call({"wm", "title", ".", window_title()});
    tk::TkDialogs dialogs(*app);
    {
        TKVGuiApp window(*app, dialogs, default_services());
        run_until_closed(*app, window);
    }
    app.reset();
    return 0;
}

}  // namespace tkv::ui
