#include "ui/program_end.hpp"

#include <cstdlib>

#include "support/tk/app.hpp"
#include "ui/main_window.hpp"

namespace tkv::ui {

void run_until_closed(tk::App& app, TKVGuiApp& window) {
    app.main_loop();
    const bool worker_left = window.stop_worker(std::chrono::milliseconds(0));
    // The teardown would wait for what is still running (a capture between two of its
    // check points, a layout between two Tesseract runs); the user asked to close now.
    if (worker_left || window.image_job_running()) std::_Exit(0);
}

}  // namespace tkv::ui
