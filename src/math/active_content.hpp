#pragma once
// What may never survive inside a math marker. Internal to the math folder.
#include "support/html/node.hpp"

namespace tkv::math {

/// Removes from `root` and everything in it: script, iframe, frame, frameset,
/// object, embed and applet elements, every attribute whose name starts with
/// "on", and every attribute whose value holds a javascript: address (blanks
/// and control characters ignored, any case).
void remove_active_content(html::Node root);

}  // namespace tkv::math
