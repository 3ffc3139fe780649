#pragma once
// CSummaryTotalsList: what the "Summary" pane shows of the active tab: its fifteen money totals
// and percentages as read-only number items in four groups (the whole portfolio, the unsold
// positions, the sold ones valued at the market, and the realized result of the sales). The
// pane's window docks the list and repaints when a shown value changed; the list keeps no
// reference to the tab it showed.

#include <array>

#include "common/grid/grid_cell_format.h"
#include "companion/core/panes/totals_prop.h"
#include "platform/ui/property_item.h"

class CCompGridData;
struct CPortfolioTotals;

class CSummaryTotalsList {
  public:
    // The list's header names; the pane shows no header.
    static constexpr const wchar_t* kPropertyColumn = L"Property";
    static constexpr const wchar_t* kValueColumn = L"Value";
    // Every item shows its number as a money value.
    static constexpr int kValueType = 2;

    // The groups and items in order, every value 0, formatted in the locale given.
    explicit CSummaryTotalsList(const NumberLocale& locale = NumberLocale::User());
    CSummaryTotalsList(const CSummaryTotalsList&) = delete;
    CSummaryTotalsList& operator=(const CSummaryTotalsList&) = delete;

    jov::ui::CBCGPPropList& GetList() { return list_; }
    const jov::ui::CBCGPPropList& GetList() const { return list_; }
    // The item of a total by its position in the tab record (1 to 15), or null.
    const CTotalsProp* GetItem(int position) const;
    CGridCellFormat& GetValueFormat() { return format_; }

    // Gives every item its total; true when at least one shown value changed (the pane then
    // repaints, and not otherwise).
    bool ShowTotals(const CCompGridData& tab);
    bool ShowTotals(const CPortfolioTotals& totals);

  private:
    CGridCellFormat format_;
    jov::ui::CBCGPPropList list_;
    std::array<CTotalsProp*, 15> items_{};
};
