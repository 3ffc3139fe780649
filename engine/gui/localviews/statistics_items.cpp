/*
 * Describes the statistics display as a table and works out the number an item shows from a
 * CFrameDisplayBlock. An item carries its group, its label, what kind of value it shows, up to
 * three counters to add and up to three to take away. A counter is given by its position in
 * block.values, and -1 marks an unused place. StatisticsItemValue is the one reader of those
 * positions here, so a new counter row needs a table entry and a larger kStatisticsItemCount but
 * no new code.
 */
#include "engine/gui/localviews/statistics_items.h"

using Group = StatisticsItem::Group;
using Shows = StatisticsItem::Shows;

// Headings for the groups, one per place. The array is sized by kStatisticsGroupCount, so raising
// that count without adding a name here still compiles but leaves a null pointer at the end, which
// any code that prints the heading would meet.
const std::array<const wchar_t*, kStatisticsGroupCount> kStatisticsGroupNames = {
    L"General", L"Totals", L"Historic", L"Daily", L"Other"};

// The two general items; then, row by row, the totals, historic, daily and other item of the row
// (the row of the text item has only its historic item).
const std::array<StatisticsItem, kStatisticsItemCount> kStatisticsItems = {{
    {Group::General, L"Connection Ref", Shows::ConnectionRef, {-1, -1, -1}, {-1, -1, -1}},
    {Group::General, L"Flagged for Delete Count (excel)", Shows::Counters, {13, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Processing Activity Count (main)", Shows::Counters, {9, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Processing Activity Count (Historic)", Shows::Counters, {10, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Processing Activity Counts (Daily)", Shows::Counters, {11, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Processing Activity Counts (Other)", Shows::Counters, {12, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Total Active Topic Count (Total)", Shows::Counters, {0, 1, 2}, {6, 7, 8}},
    {Group::Historic, L"Total Active Topic Count (Historic)", Shows::Counters, {0, -1, -1}, {6, -1, -1}},
    {Group::Daily, L"Total Active Topic Count (Daily)", Shows::Counters, {1, -1, -1}, {7, -1, -1}},
    {Group::Other, L"Total Active Topic Count (Other)", Shows::Counters, {2, -1, -1}, {8, -1, -1}},
    {Group::Totals, L"Pending Adds (Total)", Shows::Counters, {3, 4, 5}, {-1, -1, -1}},
    {Group::Historic, L"Pending Adds (Historic)", Shows::Counters, {3, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Pending Adds (Daily)", Shows::Counters, {4, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Pending Adds (Other)", Shows::Counters, {5, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Adds (Total)", Shows::Counters, {0, 1, 2}, {-1, -1, -1}},
    {Group::Historic, L"Adds (Historic)", Shows::Counters, {0, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Adds (Daily)", Shows::Counters, {1, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Adds (Other)", Shows::Counters, {2, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Flagged For Deleted Count (main)", Shows::Counters, {14, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Flagged For Deleted Count (Historic)", Shows::Counters, {15, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Flagged For Deleted Count (Daily)", Shows::Counters, {16, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Flagged For Deleted Count (Other)", Shows::Counters, {17, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Deleted Topic Count (main)", Shows::Counters, {6, 7, 8}, {-1, -1, -1}},
    {Group::Historic, L"Deleted Topic Count (Historic)", Shows::Counters, {6, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Deleted Topic Count (Daily)", Shows::Counters, {7, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Deleted Topic Count (Other)", Shows::Counters, {8, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Excel Updates Total", Shows::Counters, {18, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Excel Updates Total (Historic)", Shows::Counters, {24, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Excel Updates Total (Daily)", Shows::Counters, {23, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Excel Updates Total (Other)", Shows::Counters, {25, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Excel Updates Last", Shows::Counters, {19, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Excel Updates Last (Historic)", Shows::Counters, {21, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Excel Updates Last (Daily)", Shows::Counters, {20, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Excel Updates Last (Other)", Shows::Counters, {22, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"JOV Data request (main)", Shows::Counters, {26, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"JOV Data request (Historic)", Shows::Counters, {27, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"JOV Data request (Daily)", Shows::Counters, {28, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"JOV Data request (Other)", Shows::Counters, {29, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Excel Ready data (Dirty) (main)", Shows::Counters, {30, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Excel Ready data (Dirty) (Historic)", Shows::Counters, {31, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Excel Ready data (Dirty) (Daily)", Shows::Counters, {32, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Excel Ready data (Dirty) (Other)", Shows::Counters, {33, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"WIP Data (Dirty) (main)", Shows::Counters, {34, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"WIP Data (Dirty) (Historic)", Shows::Counters, {35, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"WIP Data (Dirty) (Daily)", Shows::Counters, {36, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"WIP Data (Dirty) (Other)", Shows::Counters, {37, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Uninitialised (main)", Shows::Counters, {38, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Uninitialised (Historic)", Shows::Counters, {39, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Uninitialised (Daily)", Shows::Counters, {40, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Uninitialised (Other)", Shows::Counters, {41, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Historic Symbol Being Processed", Shows::Text, {-1, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Topics Requiring update from jov (main)", Shows::Counters, {42, -1, -1}, {-1, -1, -1}},
    {Group::Historic,
     L"Topics Requiring update from jov (Historic)",
     Shows::Counters,
     {43, -1, -1},
     {-1, -1, -1}},
    {Group::Daily, L"Topics Requiring update from jov (Daily)", Shows::Counters, {44, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Topics Requiring update from jov (Other)", Shows::Counters, {45, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Updated from jov Total Count (main)", Shows::Counters, {50, -1, -1}, {-1, -1, -1}},
    {Group::Historic,
     L"Updated from jov Total Count (Historic)",
     Shows::Counters,
     {51, -1, -1},
     {-1, -1, -1}},
    {Group::Daily, L"Updated from jov Total Count (Daily)", Shows::Counters, {52, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Updated from jov Total Count (Other)", Shows::Counters, {53, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Ready for excel update (main)", Shows::Counters, {46, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Ready for excel update (Historic)", Shows::Counters, {47, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Ready for excel update (Daily)", Shows::Counters, {48, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Ready for excel update (Other)", Shows::Counters, {49, -1, -1}, {-1, -1, -1}},
    {Group::Totals, L"Updated from jov no change (main)", Shows::Counters, {54, -1, -1}, {-1, -1, -1}},
    {Group::Historic, L"Updated from jov no change (Historic)", Shows::Counters, {55, -1, -1}, {-1, -1, -1}},
    {Group::Daily, L"Updated from jov no change (Daily)", Shows::Counters, {56, -1, -1}, {-1, -1, -1}},
    {Group::Other, L"Updated from jov no change (Other)", Shows::Counters, {57, -1, -1}, {-1, -1, -1}},
    {Group::Totals,
     L"Processing ignored no updating needed (main)",
     Shows::Counters,
     {58, -1, -1},
     {-1, -1, -1}},
    {Group::Historic,
     L"Processing ignored no updating needed (Historic)",
     Shows::Counters,
     {59, -1, -1},
     {-1, -1, -1}},
    {Group::Daily,
     L"Processing ignored no updating needed (Daily)",
     Shows::Counters,
     {60, -1, -1},
     {-1, -1, -1}},
    {Group::Other,
     L"Processing ignored no updating needed (Other)",
     Shows::Counters,
     {61, -1, -1},
     {-1, -1, -1}},
}};

// The result depends only on the item and the block, so it can be asked for again with each new
// block. Counter positions cannot be worked out from an item's place in the table: the Excel
// Updates Total items read 18, 24, 23 and 25 for main, historic, daily and other. Some totals add
// the three groups' counters, as Adds (Total) does with 0, 1 and 2, while others read a counter of
// their own, such as 14 for the main flagged count, and need not equal the sum of 15, 16 and 17.
double StatisticsItemValue(const StatisticsItem& item, const CFrameDisplayBlock& block) {
    switch (item.shows) {
        case Shows::ConnectionRef:
            // The id travels as a double like the counters do; whole numbers up to 2^53 keep their
            // exact value that way.
            return static_cast<double>(block.connectionId);
        case Shows::Text:
            // A text item has no number, and its counter places are all -1. The 0 only fills the
            // return value, so the caller must take the text to show from somewhere else.
            return 0.0;
        case Shows::Counters:
            // Leaves the switch for the sums below. There is no default case, so a kind added to
            // Shows without a case of its own would also be treated as counters.
            break;
    }
    // Used for both lists of an item, so added and taken counters follow the same rule for unused
    // places. A list of three -1 gives 0, which is why items with nothing to take away need no
    // special case.
    const auto sum = [&block](const std::array<int, 3>& counters) {
        double total = 0.0;
        // The sign is tested before the cast, because -1 as a size_t would be a huge index. There
        // is no upper check: the table's highest position is 61, so block.values must hold at
        // least 62 counters.
        for (const int counter : counters)
            if (counter >= 0) total += static_cast<double>(block.values[static_cast<std::size_t>(counter)]);
        return total;
    };
    // Total Active Topic Count (Total) adds 0, 1 and 2 and takes away 6, 7 and 8. With 120, 40 and
    // 5 added and 20, 10 and 0 deleted, it shows 165 - 30 = 135, which is the sum of the historic
    // 100, the daily 30 and the other 5. Both sums are doubles, so if more was taken than added
    // the result is simply negative, as in 5 - 8 = -3, and cannot wrap around as an unsigned count
    // would.
    return sum(item.added) - sum(item.taken);
}
