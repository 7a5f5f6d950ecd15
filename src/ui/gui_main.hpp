#pragma once
// The program's window front end.

namespace tkv::ui {

/// Runs the whole program: opens the main window and returns when it closes.
/// Returns 1 (after saying so on standard error) when no display can be opened.
int main();

}  // namespace tkv::ui
