#pragma once
// The failure of a typeset formula that had to become a picture and did not.
#include <stdexcept>

namespace tkv::math {

/// Raised when an equation cannot be rendered or its picture cannot be embedded.
/// The rich Word export lets it through and the export stage fails with its
/// message instead of writing a document with flattened formulas.
class MathRenderingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tkv::math
