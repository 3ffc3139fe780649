#include "engine/gui/asset_summary_view.h"

#include "engine/core/engine_workers.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/pdu_dll_loader.h"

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
