#pragma once
// The screen-capture limit that a run uses; 0 stands for the entire content.
#include "ui/form_values.hpp"

namespace tkv::ui {

/// 0 when "Archive entire content" is ticked, whatever the spin box holds; else
/// the spin box's number. Throws UserError "The capture safety limit must be at
/// least 1." below 1, "... at most 100000." above kMaxPages, and UserError with Tk's
/// wording when the text is no number.
int effective_capture_limit(const FormValues& form);

/// The number to remember for the spin box: its value (at least 1), or
/// `remembered` (the default when 0) when the box holds no number. Throws UserError
/// above kMaxPages, as effective_capture_limit does.
int remembered_capture_limit(const FormValues& form, int remembered);

}  // namespace tkv::ui
