#include "ui/capture_limit.hpp"

#include <algorithm>

#include "support/base/errors.hpp"
#include "ui/whole_number.hpp"

namespace tkv::ui {

namespace {
constexpr long long kFallbackCaptureLimit = 250;
}

bool is_zip_start(const FormValues& form) {
    return form.input_source == "chatgpt_zip" && !form.resume_enabled;
}

long long effective_capture_limit(const FormValues& form) {
    if (form.archive_entire_content) return 0;
    const auto value = read_whole_number(form.max_pages_text);
    if (!value) throw UserError("expected floating-point number but got \"" + form.max_pages_text + "\"");
    if (*value < 1) throw UserError("The capture safety limit must be at least 1.");
    return *value;
}

long long remembered_capture_limit(const FormValues& form, long long remembered) {
    if (const auto value = read_whole_number(form.max_pages_text)) return std::max<long long>(*value, 1);
    return remembered > 0 ? remembered : kFallbackCaptureLimit;
}

}  // namespace tkv::ui
