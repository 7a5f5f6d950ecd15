/*
 * Turns the form's limit text into the number a run uses and the number kept for the spin box.
 * Both pass the same upper bound, tested as long long before the cast to int.
 */
#include "ui/capture_limit.hpp"

#include <algorithm>
#include <string>

#include "support/base/errors.hpp"
#include "ui/form_values.hpp"

namespace tkv::ui {

namespace {

// A number past the spin box's top would reach the engine cut to an int.
long long at_most_limit(long long value) {
    if (value > kMaxPages.high)
        throw UserError("The capture safety limit must be at most " + std::to_string(kMaxPages.high) + ".");
    return value;
}

}  // namespace

int effective_capture_limit(const FormValues& form) {
    if (form.archive_entire_content) return 0;
    const auto value = read_whole_number(form.max_pages_text);
    if (!value) throw UserError("expected floating-point number but got \"" + form.max_pages_text + "\"");
    if (*value < 1) throw UserError("The capture safety limit must be at least 1.");
    return static_cast<int>(at_most_limit(*value));
}

int remembered_capture_limit(const FormValues& form, int remembered) {
    // Zero and negative numbers are raised to 1 here instead of refused: "-5" is remembered as 1.
    // Only a number above the bound throws.
    if (const auto value = read_whole_number(form.max_pages_text))
        return static_cast<int>(at_most_limit(std::max<long long>(*value, 1)));
    return remembered > 0 ? remembered : kCaptureSafetyLimit.fallback;
}

}  // namespace tkv::ui
