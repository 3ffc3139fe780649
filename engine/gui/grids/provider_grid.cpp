#include "engine/gui/grids/provider_grid.h"

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {
constexpr std::int32_t kUseAlternateFont = 69;
constexpr std::int32_t kHeaderLines = 2;
}  // namespace

CProviderGridServices CProviderGridServices::FromEngine() {
    CProviderGridServices services;
    services.sourceIdOf = [](const CString& name) {
        const CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetHistoricSourceList().GetSourceId(name) : -1;
    };
    services.routeRequest = [](CRequestArray& request) {
        const CGlobalOptions* options = GetGlobalOptions();
        if (CGlobalDoc* doc = options ? options->GetGlobalDoc() : nullptr) doc->RouteRequest(request);
    };
    services.useLargerFont = [] {
        const CGlobalOptions* options = GetGlobalOptions();
        return options && options->GetLongOption(kUseAlternateFont) == 1;
    };
    if (const CGlobalOptions* options = GetGlobalOptions()) services.catalog = options->GetFieldCatalog();
    return services;
}

CProviderGridCtrl::CProviderGridCtrl(CProviderGridServices services) : m_services(std::move(services)) {
    m_bExtendedHeader = true;
    m_bDatabaseMode = true;
    GetLayout().SetCatalog(m_services.catalog);
}

void CProviderGridCtrl::InitGrid() {
    if (CGridColumnInfo* first = GetLayout().GetColumn(0)) first->m_bFixed = true;
    m_bContextMenuEnabled = true;
    m_bLargerFont = m_services.useLargerFont && m_services.useLargerFont();
    m_pCursor.reset();
    AfterQuery(0);
    GetColumnsInfo().SetHeaderLineCount(kHeaderLines);
    SetupGrid();
}

void CProviderGridCtrl::Bind(std::unique_ptr<IGridCursor> cursor) {
    ClearRowCache();
    m_pCursor = std::move(cursor);
    RunCursor();
    AfterQuery(m_pCursor ? m_pCursor->GetRowCount() : 0);
}

void CProviderGridCtrl::RerunQuery() {
    ClearRowCache();
    RunCursor();
    AfterQuery(GetVirtualRowCount());
}

void CProviderGridCtrl::RunCursor() {
    if (!m_pCursor) return;
    static const CGridColumnFilterList noFilters;
    static const CGridColDBSortList noSorts;
    m_pCursor->Requery(GetFilterList() ? *GetFilterList() : noFilters,
                       GetSortList() ? *GetSortList() : noSorts);
}

void CProviderGridCtrl::SetSource(const CString& sourceName) {
    m_strSourceName = sourceName;
    m_nSourceId = m_services.sourceIdOf ? m_services.sourceIdOf(sourceName) : -1;
}

void CProviderGridCtrl::SendRetrieve(const std::vector<CString>& symbols) {
    if (!m_services.routeRequest) return;
    for (const CString& symbol : symbols) {
        CRequestArray request;
        BuildFieldRequest(request, symbol, m_nSourceId, kHistoricCloseField, -1, 0);
        m_services.routeRequest(request);
    }
}

std::vector<CString> CProviderGridCtrl::SelectedTexts(std::int32_t column) {
    std::vector<CString> texts;
    for (const GridRange& range : CollectSelectedRows()) {
        if (range.top < 0 || range.top >= GetVirtualRowCount()) continue;
        texts.push_back(GetCellText(range.top, column).text);
    }
    return texts;
}
