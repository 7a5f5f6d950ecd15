#pragma once
// The refusal of a MathML construct that must not be flattened silently.
#include <stdexcept>

namespace tkv::math {

/// Do not silently flatten an unsupported mathematical construct. Raised by the
/// MathML conversion and caught by its callers, which keep the formula in
/// another form; it never leaves the math folder. Carries only its message.
class UnsupportedMath : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace tkv::math
