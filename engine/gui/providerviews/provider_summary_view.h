#pragma once
// CProviderSummaryView: the description text and the "Stats" property list of the EODHD and FMP
// windows. Both read the provider's database each time a symbol is chosen: the description is
// the symbol's Summary row's long description, shown as plain text; the list's items are the
// display values of its Summary and HistStats rows. A symbol without rows, or a provider whose
// updater is not running, shows empty.

#include <cstdint>
#include <memory>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/providerviews/provider_stats_list.h"
#include "engine/gui/providerviews/provider_window.h"

class CProviderSummaryView : public CProviderOtherView {
  public:
    CProviderSummaryView(Kind kind, std::int32_t treeIndex, const CProviderGridServices& services,
                         std::int32_t sourceId, const ProviderStatsLayout& layout);

    void ShowSymbolSummary(const CString& symbol) override;
    void BuildPropertyList() override;
    void FillPropertyValues(const CString& symbol);

    // The property list's items; null for a description view.
    const CProviderStatsList* GetStatsList() const { return m_pStats.get(); }

  private:
    CVDBTableBase* ProviderTable(const wchar_t* name) const;

    CProviderGridServices m_services;
    std::int32_t m_nSourceId;
    std::unique_ptr<CProviderStatsList> m_pStats;
};

// The maker a provider's tree row names for its text or property view.
template <class View, CProviderOtherView::Kind kind>
std::unique_ptr<CProviderOtherView> MakeSummaryView(const CProviderGridServices& services,
                                                    std::int32_t treeIndex) {
    return std::make_unique<View>(kind, treeIndex, services);
}
