#include "companion/core/files/grid_element.h"

#include <cstdlib>
#include <memory>

#include "common/helpers/text_cipher.h"
#include "companion/core/files/data_element.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/files/xml_names.h"
#include "companion/core/rows/comp_data.h"

namespace {

void AddValueChild(pugi::xml_node& grid, const char* name, const CString& value) {
    pugi::xml_node child = grid.append_child(name);
    AddAttribute(child, "Value", value);
}

}  // namespace

bool WriteGridElement(const CPortfolioTab& tab, pugi::xml_node& parent) {
    bool anyRow = false;
    for (const auto& row : tab.rows) anyRow |= !row->IsDeleted();
    if (!anyRow) return false;

    pugi::xml_node grid = parent.append_child("Grid");
    const CPortfolioLayout& own = tab.layouts[0];
    AddValueChild(grid, "ColumnSettings", HexEncodeText(own.order));
    AddValueChild(grid, "ColumnWidths", HexEncodeText(own.widths));
    CString active;
    active.Format(L"%i", tab.activeLayout);
    AddValueChild(grid, "ActiveGrid", active);
    for (const auto& row : tab.rows)
        if (!row->IsDeleted()) WriteDataElement(*row, grid);
    return true;
}

void ReadGridElement(CPortfolioTab& tab, const pugi::xml_node& grid, const CGlobalOptionsCompanion& options) {
    ReadGridElement(tab, grid, options, CCompData::FillBatch(options, CCompData::Today()));
}

void ReadGridElement(CPortfolioTab& tab, const pugi::xml_node& grid, const CGlobalOptionsCompanion& options,
                     const CCompData::FillBatch& batch) {
    for (const pugi::xml_node& child : grid.children()) {
        if (HasNameIgnoringCase(child, "data")) {
            if (auto record = ReadDataRecord(child, options, batch)) tab.rows.push_back(std::move(record));
        } else if (HasNameIgnoringCase(child, "columnsettings")) {
            const CString value = GetAttributeText("Value", child);
            if (!value.IsEmpty()) tab.layouts[0].order = HexDecodeText(value);
        } else if (HasNameIgnoringCase(child, "columnwidths")) {
            const CString value = GetAttributeText("Value", child);
            if (!value.IsEmpty()) tab.layouts[0].widths = HexDecodeText(value);
        } else if (HasNameIgnoringCase(child, "activegrid")) {
            const long layout = std::wcstol(GetAttributeText("Value", child).GetString(), nullptr, 10);
            // The grid keeps its current columns as its own layout before it switches.
            if (layout >= 1 && layout < CPortfolioTab::kLayoutCount)
                tab.activeLayout = static_cast<int>(layout);
        }
    }
}
