#include "engine/gui/providerviews/provider_summary_view.h"

#include "engine/database/rec_summary.h"

CProviderSummaryView::CProviderSummaryView(Kind kind, std::int32_t treeIndex,
                                           const CProviderGridServices& services, std::int32_t sourceId,
                                           const ProviderStatsLayout& layout)
    : CProviderOtherView(kind, treeIndex), m_services(services), m_nSourceId(sourceId) {
    if (jov::ui::CBCGPPropList* list = GetPropertyList())
        m_pStats = std::make_unique<CProviderStatsList>(layout, *list, GetCellFormat());
}

CVDBTableBase* CProviderSummaryView::ProviderTable(const wchar_t* name) const {
    return m_services.providerTable ? m_services.providerTable(m_nSourceId, name) : nullptr;
}

void CProviderSummaryView::ShowSymbolSummary(const CString& symbol) {
    if (m_pStats) {
        FillPropertyValues(symbol);
        return;
    }
    jov::ui::LogTextView* text = GetRichEdit();
    if (!text) return;
    bool found = false;
    CVDBTableBase* summaries = ProviderTable(L"Summary");
    std::unique_ptr<CVDBRecSummary> summary =
        summaries && !symbol.IsEmpty() ? LoadSummaryRecord(summaries, symbol, found, false) : nullptr;
    text->SelectAll();
    text->ReplaceSel(CString());
    if (found && summary) text->ReplaceSel(summary->GetLongDescription());
    // No selection, the caret after the text.
    text->SetSel(text->GetTextLength(), -1);
}

void CProviderSummaryView::BuildPropertyList() {
    if (m_pStats && m_services.catalog) m_pStats->BuildPropertyList(*m_services.catalog);
}

void CProviderSummaryView::FillPropertyValues(const CString& symbol) {
    if (m_pStats)
        m_pStats->FillPropertyValues(ProviderTable(L"Summary"), ProviderTable(L"HistStats"), symbol);
}
