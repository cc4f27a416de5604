#include "formats/grid_extent.h"

#include <cmath>

#include "console/errors/errors.h"

namespace formats {

int index_count(float highest_index, int max_index) {
    // Written as the loop's own test so that NaN, -0.0 and negative values behave exactly as the
    // loop would: 0 <= NaN is false, 0 <= -0.0 is true.
    if (!(0.0f <= highest_index)) return 0;
    if (highest_index >= static_cast<float>(max_index) + 1.0f) {
        console::raise(console::message::subscript_out_of_range);
    }
    return static_cast<int>(std::floor(highest_index)) + 1;
}

}  // namespace formats
