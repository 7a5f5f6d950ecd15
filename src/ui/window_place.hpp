#pragma once
// Where the main window opens and how large, from the screen's size.

namespace tkv::ui {

struct WindowPlace {
    int width = 0, height = 0, x = 0, y = 0;
    int min_width = 0, min_height = 0;
};

/// A window that fits the screen with room for the desktop's panels and the
/// window frame (a 1366 by 768 screen included), centred, at most 1180 by 860.
WindowPlace window_place(int screen_width, int screen_height);

}  // namespace tkv::ui
