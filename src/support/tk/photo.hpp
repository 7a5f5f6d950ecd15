#pragma once
// A Tk photo image filled from pixels in memory, for canvases and labels. The
// pixels go in through Tk's photo C interface, never through encoded text.
#include <cstdint>
#include <span>
#include <string>

#include "support/tk/app.hpp"

namespace tkv::tk {

/// Owns one Tk photo image: created empty, deleted with the object. The App
/// must outlive it. Not copyable; moves keep the one image.
class Photo {
  public:
    explicit Photo(App& app);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;
    Photo(Photo&& other) noexcept;
    Photo& operator=(Photo&& other) noexcept;

    /// The image's Tk name, for a canvas item's -image option.
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Replaces the whole picture with `rgb` (width × height × 3 bytes, rows top
    /// down, no padding). Throws std::invalid_argument when the sizes disagree and
    /// TclError when Tk cannot hold the picture.
    void set_rgb(int width, int height, std::span<const std::uint8_t> rgb);

  private:
    void release() noexcept;
    App* app_ = nullptr;
    std::string name_;
    int width_ = 0, height_ = 0;
};

}  // namespace tkv::tk
