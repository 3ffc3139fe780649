#pragma once
// The items of the statistics window, in the order the list is built, and the value each shows
// of a client's counter block: a sum of counters less another sum, the client's connection
// number, or a fixed text.

#include <array>
#include <cstddef>

#include "engine/gui/gui_thread.h"

struct StatisticsItem {
    enum class Group { General, Totals, Historic, Daily, Other };
    enum class Shows { Counters, ConnectionRef, Text };

    Group group;
    const wchar_t* label;
    Shows shows;
    // Counter numbers, -1 for none: the value is the first sum less the second.
    std::array<int, 3> added;
    std::array<int, 3> taken;
};

inline constexpr std::size_t kStatisticsGroupCount = 5;
// The groups' names, by Group.
extern const std::array<const wchar_t*, kStatisticsGroupCount> kStatisticsGroupNames;

inline constexpr std::size_t kStatisticsItemCount = 71;
extern const std::array<StatisticsItem, kStatisticsItemCount> kStatisticsItems;

// The number an item shows for the block; 0 for the text item. Taken in double precision, so
// that a difference below zero stays negative.
double StatisticsItemValue(const StatisticsItem& item, const CFrameDisplayBlock& block);
