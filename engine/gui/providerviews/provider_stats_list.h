#pragma once
// CProviderStatsList: the "Stats" view of the EODHD and FMP windows, a symbol's summary and
// statistics as a property list. Its groups and items are the provider's layout; each item is the
// catalogue entry of its field id (label and format), and shows the display value of the symbol's
// Summary or HistStats row of the provider's database, the layout telling which row holds the
// field. A field of a missing row, or one the row does not answer, shows empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/grid/grid_cell_format.h"
#include "engine/gui/jov_bcgp_prop.h"
#include "platform/ui/property_item.h"

class CFieldCatalog;
class CVDBTableBase;

struct ProviderStatsGroup {
    const wchar_t* name;
    std::vector<std::int32_t> fieldIds;
};

struct ProviderStatsLayout {
    enum class Row { Summary, HistStats, None };

    std::vector<ProviderStatsGroup> groups;
    // The row that holds a field's value.
    std::function<Row(std::int32_t fieldId)> rowOf;
};

// EODHD: 10 groups, 148 items. FMP: 6 groups, 127 items.
const ProviderStatsLayout& EODHDStatsLayout();
const ProviderStatsLayout& FMPStatsLayout();

class CProviderStatsList {
  public:
    // Over a list and a cell format of its own.
    explicit CProviderStatsList(const ProviderStatsLayout& layout);
    // Over a view's list, its items formatted by the view's cell format.
    CProviderStatsList(const ProviderStatsLayout& layout, jov::ui::CBCGPPropList& list,
                       CGridCellFormat& format);
    CProviderStatsList(const CProviderStatsList&) = delete;
    CProviderStatsList& operator=(const CProviderStatsList&) = delete;

    // The groups and their items, text fields empty and the others 0 until a symbol is shown;
    // an id without a catalogue entry is left out.
    void BuildPropertyList(const CFieldCatalog& catalog);
    // The symbol's values from the provider's Summary and HistStats tables (either may be null:
    // its items show empty). True when any item changed.
    bool FillPropertyValues(CVDBTableBase* summary, CVDBTableBase* histStats, const CString& symbol);

    jov::ui::CBCGPPropList& GetList() { return m_list; }
    const std::vector<CjovBCGPProp*>& Items() const { return m_items; }
    CGridCellFormat& GetCellFormat() { return m_cellFormat; }

  private:
    const ProviderStatsLayout& m_layout;
    jov::ui::CBCGPPropList m_ownList;
    CGridCellFormat m_ownCellFormat;
    jov::ui::CBCGPPropList& m_list;
    CGridCellFormat& m_cellFormat;
    std::vector<CjovBCGPProp*> m_items;
};
