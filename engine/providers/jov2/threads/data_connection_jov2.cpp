#include "engine/providers/jov2/threads/data_connection_jov2.h"

#include <memory>

#include "engine/core/date_helpers.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/jov2/jov2_historic_simple.h"
#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_dividend.h"
#include "engine/providers/jov2/raw_quote_jov2_split.h"

namespace {

// The service writes its dates as text; no date is 0.
std::int32_t DayOf(const CRowText& date) {
    return date.present ? static_cast<std::int32_t>(ParseDateText(date.value, CString())) : 0;
}

}  // namespace

CDataConnectionJOV2Historic::CDataConnectionJOV2Historic(CMsgThreadBase* owner)
    : CWebServiceConnection(owner, {kSourceId, kSourceId, kSourceId}, false) {}

bool CDataConnectionJOV2Historic::RequestRange(std::int32_t, std::int32_t) {
    // The service answers with the whole history; the planned range only says that some is missing.
    CJOV2HistoricSimple client;
    if (!client.Open()) return false;
    const bool answered =
        client.RequestEquityInfo(Owner()->GetJobKind(), Retrieval().requestState.symbol, nullptr);
    const std::unique_ptr<CJOV2EquityResult> result = client.TakeEquityResult();
    if (!answered || !result) return false;
    FileEquityResult(*result);
    return true;
}

void CDataConnectionJOV2Historic::FileEquityResult(const CJOV2EquityResult& result) {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    CHistoricBarSet& bars = StartBarSet(retrieval.requestState.period, kSourceId);
    if (result.symbolNotFound) {
        bars.InvalidSymbol = true;
        retrieval.requestState.retrievalStatus = 2;
        return;
    }
    for (const CJOV2DailyBar& daily : result.bars) {
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(daily.date, daily.open, daily.high, daily.low, daily.close, daily.volume, 0, 0.0);
        FileBar(std::move(bar));
    }
    // Every exchange delivers the symbol's history from its start.
    bars.Complete = true;
    const auto* company = result.package ? static_cast<const CRawQuoteJOV2CompanyInfo*>(
                                               result.package->GetSlot(Cjov2iex2Data::kCompanyInfoSlot))
                                         : nullptr;
    if (company) {
        bars.ownServiceBlock = std::make_unique<CSymbolDetailsBlock>();
        bars.ownServiceBlock->name = company->companyName.value;
        bars.ownServiceBlock->exchange = company->exchange.value;
    }
    if (result.package) FileCorporateActions(*result.package, bars);
}

void CDataConnectionJOV2Historic::FileCorporateActions(const Cjov2iex2Data& package, CHistoricBarSet& bars) {
    // The announced next dividend and split are left out: they may still move before they are
    // paid, and the past lists bring them once they are.
    for (const auto& row : package.List(Cjov2iex2Data::kDividendList)) {
        const auto& dividend = static_cast<const CRawQuoteJOV2Dividend&>(*row);
        CDividendItem item;
        item.exDate = DayOf(dividend.exDate);
        if (item.exDate < 1) continue;
        item.paidDate = DayOf(dividend.paymentDate);
        item.recordDate = DayOf(dividend.recordDate);
        item.declaredDate = DayOf(dividend.declaredDate);
        item.amount = item.adjustedAmount = dividend.amount.value;
        item.type = dividend.frequency.value;
        bars.dividendList.push_back(item);
    }
    for (const auto& row : package.List(Cjov2iex2Data::kSplitList)) {
        const auto& split = static_cast<const CRawQuoteJOV2Split&>(*row);
        CSplitItem item;
        item.date = DayOf(split.exDate);
        // Shares after the split per share before it; a split without both sides says neither.
        if (item.date < 1 || !(split.toFactor.value > 0) || !(split.fromFactor.value > 0)) continue;
        item.factor = split.toFactor.value / split.fromFactor.value;
        item.reason = split.Description.value;
        bars.splitList.push_back(item);
    }
}
