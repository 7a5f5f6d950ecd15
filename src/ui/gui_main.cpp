#include "ui/gui_main.hpp"

#include <cstdio>
#include <cstdlib>

#include "support/platform/folders.hpp"
#include "support/platform/standard_streams.hpp"
#include "support/tk/app.hpp"
#include "ui/about.hpp"
#include "ui/main_window.hpp"
#include "ui/program_end.hpp"

namespace tkv::ui {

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
