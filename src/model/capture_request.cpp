/*
 * Turns an option's closed range and label into one sentence for messages.
 */
#include "model/capture_request.hpp"

namespace tkv {

std::string WholeOption::range_sentence() const {
    return "Enter a whole number from " + std::to_string(low) + " to " + std::to_string(high) + " in " +
           std::string(label) + ".";
}

}  // namespace tkv
