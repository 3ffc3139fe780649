#pragma once
// The start of the range of bars to load for an indicator: the requested start moved back by
// the indicator's warm-up length, taken from the request's parameters or, where a parameter is
// 0, from the indicator's default period setting.

#include <cstdint>
#include <functional>

namespace jov::options {

// indicatorKind: the field's indicator kind in the catalogue (0 when it has no entry or is a
// plain field). period: 'D', 'W' or 'M' (anything else counts as daily). start: an OLE date
// serial, or when negative a count of bars back from the latest. option: reads a long option.
std::int32_t ComputeLookbackStart(std::int32_t indicatorKind, std::int32_t fieldId, wchar_t period,
                                  std::int32_t start, std::int32_t p0, std::int32_t p1, std::int32_t p2,
                                  std::int32_t p3, const std::function<std::int32_t(std::int32_t)>& option);

// The warm-up length alone (0: none).
std::int32_t LookbackLength(std::int32_t indicatorKind, std::int32_t fieldId, std::int32_t p0,
                            std::int32_t p1, std::int32_t p2, std::int32_t p3,
                            const std::function<std::int32_t(std::int32_t)>& option);

}  // namespace jov::options
