/*
 * Keeps one Tk photo image per object and fills it from RGB bytes in memory. The constructor
 * creates the image under a unique name through the App, and set_rgb looks it up by that name on
 * each call, since Tk code can delete an image at any moment. The app_ pointer doubles as the
 * ownership mark: a move sets it to null in the source, so just one object deletes the image in
 * release().
 */
#include "support/tk/photo.hpp"

#include <tcl.h>
#include <tk.h>

#include <stdexcept>
#include <utility>

namespace tkv::tk {

Photo::Photo(App& app) : app_(&app), name_(app.unique_name("::tkv_photo")) {
    app.call({"image", "create", "photo", name_});
}

Photo::~Photo() {
    release();
}

Photo::Photo(Photo&& other) noexcept
    : app_(std::exchange(other.app_, nullptr)),
      name_(std::move(other.name_)),
      width_(other.width_),
      height_(other.height_) {}

Photo& Photo::operator=(Photo&& other) noexcept {
    if (this != &other) {
        release();
        app_ = std::exchange(other.app_, nullptr);
        name_ = std::move(other.name_);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

void Photo::release() noexcept {
    if (!app_ || name_.empty()) return;
    try {
        app_->call({"image", "delete", name_});
    } catch (...) {
        // The interpreter may already have dropped it (root destroyed).
    }
    app_ = nullptr;
}

void Photo::set_rgb(int width, int height, std::span<const std::uint8_t> rgb) {
    // Both factors are widened before multiplying, so the product is not computed in int. A 2 by 3
    // picture needs exactly 18 bytes.
    if (width < 0 || height < 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        throw std::invalid_argument("The pixel buffer does not match the picture size.");
    Tk_PhotoHandle handle = Tk_FindPhoto(app_->interp(), name_.c_str());
    if (!handle) throw TclError("The photo image " + name_ + " no longer exists.");
    if (Tk_PhotoSetSize(app_->interp(), handle, width, height) != TCL_OK)
        throw TclError(Tcl_GetStringResult(app_->interp()));
    Tk_PhotoImageBlock block{};
    // Tk only reads the block; its interface predates const.
    block.pixelPtr = const_cast<unsigned char*>(rgb.data());
    block.width = width;
    block.height = height;
    // Rows follow each other without padding, so one row down is width * 3 bytes on; for width 2
    // the second row starts at byte 6.
    block.pitch = width * 3;
    block.pixelSize = 3;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;  // beyond the pixel: no alpha band, every pixel opaque
    // An empty picture has only its size set, as there are no pixels to copy.
    if (width > 0 && height > 0 &&
        Tk_PhotoPutBlock(app_->interp(), handle, &block, 0, 0, width, height, TK_PHOTO_COMPOSITE_SET) !=
            TCL_OK)
        throw TclError(Tcl_GetStringResult(app_->interp()));
    width_ = width;
    height_ = height;
}

}  // namespace tkv::tk
