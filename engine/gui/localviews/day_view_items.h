#pragma once
// The property tree of the day view: six groups of quote fields by kind, named by field id. The
// same tree serves every source; which fields carry values depends on the source's layout.

#include <array>
#include <cstddef>
#include <span>

inline constexpr std::size_t kDayViewGroupCount = 6;
inline constexpr std::size_t kDayViewItemCount = 208;
// The catalogue id of Trade Time, whose time format follows the source.
inline constexpr int kDayViewTradeTimeId = 106;

struct DayViewGroup {
    const wchar_t* name;
    std::span<const int> fieldIds;  // in the order the group shows them
};

// The groups in the order the list shows them.
extern const std::array<DayViewGroup, kDayViewGroupCount> kDayViewGroups;
