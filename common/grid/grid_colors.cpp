#include "common/grid/grid_colors.h"

#include <algorithm>

GridRgb GridLineColor(std::int32_t intensity) {
    // Below 10 the lines lighten by the distance from 10, so 9 stays close to the standard grey
    // and 0 is the lightest.
    int shift = 0;
    if (intensity > 10) shift = static_cast<int>(intensity * 1.2);
    if (intensity < 10) shift = -static_cast<int>((10 - intensity) * 1.2);
    const auto component = [shift](int base) { return std::clamp(base - shift, 1, 255); };
    return GridRgb{component(229), component(233), component(238)};
}
