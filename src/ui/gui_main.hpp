#pragma once
// The program's window front end: how it starts, and how it ends when its main
// window closes.

namespace tkv::tk {
class App;
}  // namespace tkv::tk

namespace tkv::ui {

class TKVGuiApp;

/// Runs the whole program: opens the main window and returns when it closes.
/// Returns 1 (after saying so on standard error) when no display can be opened.
int main();

/// Runs `app`'s event loop until the main window is gone. An archive run or a
/// review job still going then is not waited for: the process ends here at once
/// with status 0, its children (the browser bridge, Tesseract) dying with it; every
/// file written so far is whole, so an interrupted archive resumes. Returns only
/// when nothing was running, for the ordinary teardown. SIGTERM and SIGHUP end the
/// program as a cancel ends a run: the run stops at its next check with its state
/// saved (given up to 20 s), then the window closes.
void run_until_closed(tk::App& app, TKVGuiApp& window);

}  // namespace tkv::ui
