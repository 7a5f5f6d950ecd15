#pragma once
// The median as the image document uses it: the middle value, or the mean of the
// two middle values for an even count.
#include <algorithm>
#include <vector>

namespace tkv::imageocr {

/// The median of `values` (taken by value and sorted); 0 for an empty list.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace tkv::imageocr
