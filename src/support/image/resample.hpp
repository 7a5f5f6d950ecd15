#pragma once
// Resampling small grey images in memory, where a library call would cost more
// than the pixels themselves (word crops compared thousands of times a page).
#include <map>
#include <utility>
#include <vector>

#include "support/image/image.hpp"

namespace tkv::image {

/// Bicubic resampling of single-band images that keeps the filter of each
/// (source length, target length) pair it has met, for callers that resize many
/// images of few sizes. Not shared between threads: each thread keeps its own.
class BicubicResampler {
  public:
    /// The same pixels as resize_grey_bicubic(grey, width, height), to the bit.
    Image resize(const Image& grey, int width, int height);

  private:
    // The filter along one axis: for each target position its source positions
    /// (edges repeated) and their weights, laid end to end.
    struct Axis {
        std::vector<std::size_t> starts;  // target position i uses entries starts[i] .. starts[i + 1] - 1
        std::vector<int> sources;
        std::vector<double> weights;
    };

    const Axis& axis(int in_size, int out_size);
    std::map<std::pair<int, int>, Axis> axes_;
};

/// A single-band image resampled to `width` × `height` (each at least 1) with the
/// bicubic kernel (a = -0.5), widened by the scale when shrinking so that a
/// reduction averages over the reduced area; edges repeat. Bands beyond the
/// first are ignored. Throws std::invalid_argument for an empty image or size.
Image resize_grey_bicubic(const Image& grey, int width, int height);

}  // namespace tkv::image
