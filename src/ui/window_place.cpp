#include "ui/window_place.hpp"

#include <algorithm>

namespace tkv::ui {
namespace {

constexpr int kPreferredWidth = 1180;
constexpr int kPreferredHeight = 860;
constexpr int kScreenMarginX = 40;  // the frame and a little air
constexpr int kScreenMarginY = 90;  // a panel, the title bar and the frame
constexpr int kMinWidth = 900;
constexpr int kMinHeight = 560;

}  // namespace

WindowPlace window_place(int screen_width, int screen_height) {
    WindowPlace p;
    p.min_width = std::min(kMinWidth, screen_width);
    p.min_height = std::min(kMinHeight, screen_height);
    p.width = std::max(std::min(kPreferredWidth, screen_width - kScreenMarginX), p.min_width);
    p.height = std::max(std::min(kPreferredHeight, screen_height - kScreenMarginY), p.min_height);
    p.x = std::max(0, (screen_width - p.width) / 2);
    p.y = std::max(0, (screen_height - p.height - kScreenMarginY / 2) / 2);
    return p;
}

}  // namespace tkv::ui
