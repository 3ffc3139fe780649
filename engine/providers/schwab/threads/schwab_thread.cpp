#include "engine/providers/schwab/threads/schwab_thread.h"

#include "engine/brokers/option_chains.h"
#include "engine/core/engine_workers.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_quote_records.h"
#include "engine/settings/global_options.h"

IMPLEMENT_DYNCREATE(CSchwabThread, CWinThread)

void RegisterSchwabUpdater() {
    RegisterEngineWorkerClass(EngineWorkerKind::Schwab, RUNTIME_CLASS(CSchwabThread));
}

CSchwabThread::CSchwabThread()
    : CBrokerOptionUpdaterThread({"Schwab Thread", kSourceId, CSchwabInfo::kSourceId, 6, L"h2_schwab2",
                                  L"SCHWAB", kMsgProviderWindow}) {}

CSchwabInfo* CSchwabThread::Holder() const { return connection_ ? connection_ : GetSchwabHolder(); }

CSourceInfoBase* CSchwabThread::Connection() const { return Holder(); }

bool CSchwabThread::HistoricalsGone() const {
    const CSchwabInfo* holder = Holder();
    return !holder || holder->stopRequested.load();
}

bool CSchwabThread::CheckSignIn() {
    CSchwabInfo* holder = Holder();
    return holder && holder->CheckRefreshValidity();
}

void CSchwabThread::OnSignedOutPass() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetLongOption(kOptionAccountData) != 1) return;
    SetSignInSeen();
    if (CSchwabInfo* holder = Holder()) holder->BeginAccountRequest();
}

void CSchwabThread::OnSignedInPass() {
    if (CSchwabInfo* holder = Holder()) holder->RequestUserPreferenceOnce();
}

std::size_t CSchwabThread::ContractCount(const COptionSymbolDate& date) const {
    return date.schwabContracts.size();
}

bool CSchwabThread::ReadContract(const COptionSymbolDate& date, std::size_t index, COptionSideValues& side,
                                 bool& put, double& strike) const {
    const CRawQuoteSchwabOption* contract = date.schwabContracts[index].get();
    if (!contract) return false;
    // Schwab names the side in upper case; any other text is no contract side.
    const CString& type = contract->contractType.value;
    if (type == L"CALL")
        put = false;
    else if (type == L"PUT")
        put = true;
    else
        return false;
    strike = contract->strikePrice.value;
    side.contractName = contract->symbol.value;
    side.contractSize.Format(L"%g", contract->multiplier.value);
    side.contractPeriod = contract->expirationType.value;
    side.inTheMoney = contract->inTheMoney.value ? L"TRUE" : L"FALSE";
    side.currency = L"USD";
    side.daysBeforeExpiry = static_cast<std::int32_t>(contract->daysToExpiration.value);
    side.lastTradeTime = contract->tradeTimeMarket;
    side.lastPrice = contract->lastPrice.value;
    side.bid = contract->bidPrice.value;
    side.ask = contract->askPrice.value;
    side.change = contract->netChange.value;
    side.changePercent = contract->netPercentChange.value;
    side.volume = contract->totalVolume.value;
    side.openInterest = contract->openInterest.value;
    side.impliedVolatility = contract->volatility.value;
    side.delta = contract->delta.value;
    side.gamma = contract->gamma.value;
    side.theta = contract->theta.value;
    side.vega = contract->vega.value;
    side.rho = contract->rho.value;
    side.theoretical = contract->theoreticalOptionValue.value;
    side.intrinsicValue = contract->moneyIntrinsicValue.value;
    side.timeValue = contract->timeValue.value;
    side.updatedAt = contract->quoteTimeMarket;
    side.theoreticalVolatility = contract->theoreticalVolatility.value;
    side.extrinsicValue = contract->extrinsicValue.value;
    return true;
}

bool CSchwabThread::UnderlyingName(const COptionInfoByRoot& chain, CString& name) const {
    if (!chain.schwabUnderlying) return false;
    name = chain.schwabUnderlying->description.value;
    return true;
}
