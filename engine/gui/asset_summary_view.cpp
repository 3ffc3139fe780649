#include "engine/gui/asset_summary_view.h"

#include "engine/core/engine_workers.h"
#include "engine/options/global_options.h"
#include "engine/options/pdu_dll_loader.h"
#include "engine/router/global_doc.h"

void CAssetSummaryView::ShowNorgateAssetSummary(std::int32_t assetId) {
    CNorgateSummaryText summary;
    summary.assetId = assetId;
    CGlobalOptions* options = GetGlobalOptions();
    CGlobalDoc* doc = options ? options->GetGlobalDoc() : nullptr;
    if (!doc || !doc->m_pNorgate || !doc->m_pNorgate->IsNorgateTableOpen(m_nDatabaseKind)) return;
    if (CPDUDLLLoader* bridge = options->GetNorgateLoader())
        bridge->Call<void>(CPDUDLLLoader::GetAssetSummary, nullptr, assetId, &summary, m_nDatabaseKind);
    m_strText = summary.second + L"\n\n" + summary.first;
}
