/*
 * Builds the four groups of the summary from one table and refreshes their numbers in place. The
 * constructor creates the items and files each under its position less 1; GetItem and ShowTotals
 * then reach an item by position, whatever its place in the shown order. All items share the one
 * cell format, so a change to it affects them all.
 */
#include "companion/core/panes/summary_totals_list.h"

#include <memory>

#include "companion/core/tabs/comp_grid_data.h"

namespace {

struct SummaryItem {
    const wchar_t* label;
    int position;  // of the total in the tab record
};

struct SummaryGroup {
    const wchar_t* name;
    SummaryItem items[4];
    int count;
};

// The positions 1 to 15 each occur once here. ShowTotals uses every slot without a null check, so
// a position left out would crash it.
constexpr SummaryGroup kGroups[] = {
    {L"Totals (Unsold + Realized)",
     {{L"Purchase Cost", 1}, {L"Value", 2}, {L"Gain/Loss", 3}, {L"Gain/Loss %", 4}},
     4},
    {L"Unsold",
     {{L"Purchase Cost", 12}, {L"Market Value", 13}, {L"Market Gain/Loss", 14}, {L"Market Gain/Loss %", 15}},
     4},
    {L"Sold",
     {{L"Purchase Cost", 5}, {L"Market Value", 6}, {L"Market Gain/Loss", 7}, {L"Market Gain/Loss %", 8}},
     4},
    {L"Realized G/L", {{L"Realized Value", 9}, {L"Realized G/L", 10}, {L"Realized G/L%", 11}, {}}, 3},
};

}  // namespace

CSummaryTotalsList::CSummaryTotalsList(const NumberLocale& locale) : format_(locale) {
    for (const SummaryGroup& group : kGroups) {
        auto heading = std::make_unique<jov::ui::CBCGPProp>(CString(group.name));
        for (int i = 0; i < group.count; ++i) {
            auto item = std::make_unique<CTotalsProp>(CString(group.items[i].label), 0.0, kValueType);
            item->SetCellFormat(&format_);
            // The list owns the item; this plain pointer is taken before the move below empties
            // the unique_ptr.
            items_[static_cast<std::size_t>(group.items[i].position - 1)] = item.get();
            heading->AddSubItem(std::move(item));
        }
        heading->Expand(true);
        list_.AddProperty(std::move(heading));
    }
}

const CTotalsProp* CSummaryTotalsList::GetItem(int position) const {
    return position >= 1 && position <= CPortfolioTotals::kCount
               ? items_[static_cast<std::size_t>(position - 1)]
               : nullptr;
}

bool CSummaryTotalsList::ShowTotals(const CCompGridData& tab) { return ShowTotals(tab.GetTotals()); }

bool CSummaryTotalsList::ShowTotals(const CPortfolioTotals& totals) {
    bool changed = false;
    // Every item is set, whatever the earlier ones reported.
    for (int position = 1; position <= CPortfolioTotals::kCount; ++position)
        changed |= items_[static_cast<std::size_t>(position - 1)]->SetDoubleValue(totals.Get(position));
    return changed;
}
