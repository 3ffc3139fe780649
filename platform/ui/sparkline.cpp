#include "platform/ui/sparkline.h"

#include <algorithm>
#include <cmath>

namespace jov::ui {

namespace {

std::vector<double> FiniteValues(const std::vector<double>& values) {
    std::vector<double> finite;
    for (const double value : values)
        if (std::isfinite(value)) finite.push_back(value);
    return finite;
}

}  // namespace

std::vector<POINT> LineThroughValues(const RECT& rect, const std::vector<double>& values) {
    const std::vector<double> finite = FiniteValues(values);
    if (finite.empty()) return {};
    const auto [low, high] = std::minmax_element(finite.begin(), finite.end());
    return LineThroughValues(rect, finite, *low, *high);
}

std::vector<POINT> LineThroughValues(const RECT& rect, const std::vector<double>& values, double low,
                                     double high) {
    const std::vector<double> finite = FiniteValues(values);
    if (finite.size() < 2 || rect.right <= rect.left || rect.bottom <= rect.top) return {};
    const double span = high - low;
    const double width = rect.right - 1 - rect.left;
    const double height = rect.bottom - 1 - rect.top;
    std::vector<POINT> line;
    line.reserve(finite.size());
    for (size_t i = 0; i < finite.size(); ++i) {
        const double x = rect.left + width * static_cast<double>(i) / static_cast<double>(finite.size() - 1);
        const double share = span > 0 ? std::clamp((finite[i] - low) / span, 0.0, 1.0) : 0.5;
        const double y = rect.bottom - 1 - height * share;
        line.push_back(POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
    }
    return line;
}

}  // namespace jov::ui
