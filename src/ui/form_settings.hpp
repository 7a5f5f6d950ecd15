#pragma once
// The form and the settings file: filling the form from stored settings, and
// turning the form into the record that "Save Settings" writes.
#include "app/settings.hpp"
#include "ui/form_values.hpp"

namespace tkv::ui {

/// The form as a start-up fills it from `settings`: the switches that are not
/// stored start on, the web address starts at `start_url`, the title empty.
FormValues form_from_settings(const app::Settings& settings, const std::string& start_url);

/// The record to save. `remembered` is the window's current settings (for the
/// spin box's number when it holds none). Throws UserError naming the field when
/// the capture limit, Overlap px or JPEG quality cannot be saved.
app::Settings settings_from_form(const FormValues& form, const app::Settings& remembered);

}  // namespace tkv::ui
