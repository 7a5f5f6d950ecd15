#pragma once
// What may never survive inside a math marker. Internal to the math folder.
#include "support/html/node.hpp"

namespace tkv::math {

/// Makes `root` and everything in it inert as the offline copy is (html::make_inert),
/// and removes what a formula never holds and what would act on the page that shows
/// it: iframe, frame, frameset, object, embed, applet, meta, base and link elements,
/// and every attribute whose value holds a javascript: address anywhere.
void remove_active_content(html::Node root);

}  // namespace tkv::math
