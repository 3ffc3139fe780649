#include "engine/gui/asset_summary_view.h"

#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/norgate/table_norgate_master.h"

CAssetSummaryView::CAssetSummaryView() {
    // A summary is read as prose: its lines break at the view's width.
    m_view.SetWrapsLines(true);
}

void CAssetSummaryView::ShowNorgateAssetSummary(std::int32_t assetId) {
    CVDBTableNorgateMaster* master = NorgateMasterTable();
    const CVDBTableNorgate* table = master ? master->GetTable(m_nDatabaseKind) : nullptr;
    if (!table) return;
    CNorgateSummaryText summary;
    summary.assetId = assetId;
    // The bridge's database id of the table; without the bridge no call is made.
    norgate_bridge::GetAssetSummary(assetId, summary, table->Kind());
    m_view.SelectAll();
    m_view.ReplaceSel(*summary.second + L"\n\n" + *summary.first);
    m_view.SetSel(0, 0);
}
