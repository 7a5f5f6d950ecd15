// The review window under Xvfb, opened from the main window.
#include <gtest/gtest.h>

#include "imageocr/window/image_ocr_window.hpp"

namespace tkv::imageocr {
namespace {
TEST(ImageOCRWindow, Placeholder) {}
}  // namespace
}  // namespace tkv::imageocr
