#include "engine/providers/tradier/threads/tradier_thread.h"

#include "engine/brokers/option_chains.h"
#include "engine/core/engine_workers.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_records.h"

IMPLEMENT_DYNCREATE(CTradierThread, CWinThread)

void RegisterTradierUpdater() {
    RegisterEngineWorkerClass(EngineWorkerKind::Tradier, RUNTIME_CLASS(CTradierThread));
}

CTradierThread::CTradierThread()
    : CBrokerOptionUpdaterThread({"Tradier Thread", kSourceId, CTradierInfo::kSourceId, 7, L"h2_tradier2",
                                  L"TRADIER", kMsgProviderWindow}) {}

CTradierInfo* CTradierThread::Holder() const { return connection_ ? connection_ : GetTradierHolder(); }

CSourceInfoBase* CTradierThread::Connection() const { return Holder(); }

bool CTradierThread::HistoricalsGone() const {
    const CTradierInfo* holder = Holder();
    return !holder || holder->stopRequested.load();
}

bool CTradierThread::IsSuspended() const {
    const CTradierInfo* holder = Holder();
    return holder && holder->quotaResetTime.load() > 0;
}

bool CTradierThread::CheckSignIn() {
    CTradierInfo* holder = Holder();
    return holder && holder->EnsureAccessToken();
}

std::size_t CTradierThread::ContractCount(const COptionSymbolDate& date) const {
    return date.tradierContracts.size();
}

bool CTradierThread::ReadContract(const COptionSymbolDate& date, std::size_t index, COptionSideValues& side,
                                  bool& put, double& strike) const {
    const CRawQuoteTradier* contract = date.tradierContracts[index].get();
    if (!contract) return false;
    // Tradier names the side in lower case; any other text is no contract side.
    const CString& type = contract->optionType.value;
    if (type == L"call")
        put = false;
    else if (type == L"put")
        put = true;
    else
        return false;
    strike = contract->strike.value;
    side.contractName = contract->symbol.value;
    side.contractSize.Format(L"%d", contract->contractSize.value);
    side.contractPeriod = contract->expirationType.value;
    side.inTheMoney = contract->inTheMoney ? L"TRUE" : L"FALSE";
    side.currency = L"USD";
    side.daysBeforeExpiry = contract->daysToExpiration;
    side.lastTradeTime = contract->tradeTime;
    side.lastPrice = contract->last.value;
    side.bid = contract->bid.value;
    side.ask = contract->ask.value;
    side.change = contract->change.value;
    side.changePercent = contract->changePercentage.value;
    side.volume = contract->volume.value;
    side.openInterest = contract->openInterest.value;
    side.impliedVolatility = contract->midIv.value;
    side.delta = contract->delta.value;
    side.gamma = contract->gamma.value;
    side.theta = contract->theta.value;
    side.vega = contract->vega.value;
    side.rho = contract->rho.value;
    side.phi = contract->phi.value;
    side.updatedAt = contract->greeksTime;
    side.bidImpliedVolatility = contract->bidIv.value;
    side.midImpliedVolatility = contract->midIv.value;
    side.askImpliedVolatility = contract->askIv.value;
    side.theoreticalVolatility = contract->smvVol.value;
    return true;
}

bool CTradierThread::UnderlyingName(const COptionInfoByRoot& chain, CString& name) const {
    if (!chain.tradierUnderlying) return false;
    name = chain.tradierUnderlying->description.value;
    return true;
}
