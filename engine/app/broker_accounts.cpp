#include "engine/app/broker_accounts.h"

#include "common/client/request_array.h"
#include "common/settings/source_ids.h"
#include "engine/brokers/portfolio_handler.h"
#include "engine/database/rec_hist_data.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/gui/global_doc_access.h"
#include "engine/gui/grids/grid_portfolio.h"
#include "engine/gui/hidden_frame.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

// The brokers in the order the account command begins them.
constexpr std::int32_t kAccountCommandOrder[] = {3, 8, 14, 13};

}  // namespace

std::vector<double> StoredDailyCloses(const CString& source, const CString& symbol, std::size_t count) {
    CGlobalDoc* doc = GetRunningDoc();
    auto* thread = doc ? dynamic_cast<CHistoricThread*>(doc->m_pHistoric) : nullptr;
    CHistoricals* historicals = thread ? thread->GetHistoricalsForSource(source) : nullptr;
    if (!historicals) return {};
    CHistDBManager& database = historicals->GetDatabase();
    const std::unique_ptr<CVDBRecHistSymbol> record = database.FindSymbol(symbol, L'D', true);
    CHistDataTables* tables = database.GetDataTables();
    if (!record || !tables) return {};
    bool found = false;
    const std::unique_ptr<CVDBRecHistData> rows =
        tables->LoadRecord(record.get(), L'D', record->GetSymbolId(), false, found);
    return rows && found ? NewestCloses(*rows, count) : std::vector<double>();
}

void BeginAccountRequests(const std::function<CSourceInfoBase*(std::int32_t)>& find) {
    for (std::int32_t sourceId : kAccountCommandOrder)
        if (CSourceInfoBase* holder = find(sourceId)) holder->BeginAccountRequest();
}

void InstallBrokerAccounts(CHiddenFrame* frame) {
    InstallBrokerHolders();
    InstallSchwabHolder();
    // A Schwab sign-in stored by an earlier run serves the historical side and the streams until
    // its refresh validity ends.
    if (CSchwabInfo* schwab = GetSchwabHolder()) schwab->CheckRefreshValidity();
    InstallTradierHolder();

    CPortfolioRoutes routes;
    routes.route = [](CRequestArray& request) {
        if (CGlobalDoc* doc = GetRunningDoc()) doc->RouteRequest(request);
    };
    routes.dayQuote = [](CRequestArray& request) {
        if (CGlobalDoc* doc = GetRunningDoc(); doc && doc->m_pDayQuote)
            doc->m_pDayQuote->HandleRequest(request);
    };
    routes.holder = &FindAccountHolder;
    routes.defaultSource = []() -> std::int32_t {
        CGlobalOptions* options = GetGlobalOptions();
        return options ? GetSourceIdByName(options->GetStringOption(jov::options::ids::kDefaultSource),
                                           kRealtimeNumbering)
                       : 0;
    };
    InstallPortfolioHandler(routes);
    SetStoredClosesReader(&StoredDailyCloses);

    CQuoteEngineLinks links = GetQuoteEngineLinks();
    links.finishETradeAccountRefresh = [] {
        CETradeInfo* holder = GetETradeHolder();
        return holder && holder->FinishAccountRefresh();
    };
    links.finishSchwabAccountRefresh = [] {
        CSchwabInfo* holder = GetSchwabHolder();
        return holder && holder->FinishAccountRefresh();
    };
    links.finishTradierAccountRefresh = [] {
        CTradierInfo* holder = GetTradierHolder();
        return holder && holder->FinishAccountRefresh();
    };
    SetQuoteEngineLinks(links);

    if (frame) {
        frame->SetAccountRequest([] { BeginAccountRequests(&FindAccountHolder); });
    }
}
