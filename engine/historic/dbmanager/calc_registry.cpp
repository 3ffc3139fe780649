#include "engine/historic/dbmanager/calc_registry.h"

#include <algorithm>

#include "engine/database/table_hist_calcs.h"

bool CCalcParams::SameValues(const std::int32_t (&values)[5]) const {
    return std::equal(values, values + 5, p);
}

// ---- CCalcRegistry ----

CCalcRegistry::CCalcRegistry() = default;
CCalcRegistry::~CCalcRegistry() {
    // The sets go first: their calculators may still name states of the store.
    sets_.clear();
    if (stateStore_) stateStore_->Close();
}

void CCalcRegistry::SetStateTable(std::unique_ptr<CVDBTableHistCalcs> table) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The sets point at the store: a new store (a reopened database) starts without them.
    sets_.clear();
    lastSet_ = nullptr;
    pending_ = 0;
    stateStore_ = std::make_unique<CCalcStateStore>(std::move(table));
}

CCalcParams& CCalcRegistry::ParamsOf(const std::int32_t (&v)[5], CCalcParams*& last) {
    if (last && last->id != 0 && last->SameValues(v)) return *last;
    const auto u = [](std::int32_t n) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(n)); };
    const std::uint64_t key = PairKey(PairKey(u(v[0]), u(v[1])), PairKey(u(v[2]), 1000 * u(v[4]) + u(v[3])));
    // The pairing wraps around, so a key hit is only taken when the values match too.
    const auto [first, end] = params_.equal_range(key);
    for (auto it = first; it != end; ++it) {
        if (it->second->SameValues(v)) return *(last = it->second.get());
    }
    auto params = std::make_unique<CCalcParams>();
    std::copy(v, v + 5, params->p);
    params->id = ++nextParamsId_;
    last = params.get();
    params_.emplace(key, std::move(params));
    return *last;
}

CCalcRefBySymbol& CCalcRegistry::SetOf(std::int32_t periodKey, const CString& symbol) {
    if (lastSet_ && lastSet_->GetPeriodKey() == periodKey) return *lastSet_;
    auto& slot = sets_[periodKey];
    if (!slot) {
        CCalcSetContext context{catalog_, &nextStateKey_, stateStore_.get()};
        CDateIndex* dates = dateIndexSource_ ? dateIndexSource_(periodKey, symbol) : nullptr;
        slot = std::make_unique<CCalcRefBySymbol>(periodKey, symbol, sourceId_, context, dates);
    }
    return *(lastSet_ = slot.get());
}

std::int32_t CCalcRegistry::GetParamsId(const std::int32_t (&values)[5]) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return ParamsOf(values, lastParams_).id;
}

std::shared_ptr<CCalcBase> CCalcRegistry::GetCalculator(std::int32_t periodKey, const CString& symbol,
                                                        std::int32_t fieldId,
                                                        const std::int32_t (&values)[5]) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const CCalcParams& params = ParamsOf(values, lastParams_);
    const CCalcParamBlock block{params.p[0], params.p[1], params.p[2], params.p[3], params.p[4], params.id};
    bool created = false;
    std::shared_ptr<CCalcBase> calculator =
        SetOf(periodKey, symbol).GetOrCreateCalculator(symbol, fieldId, block, created);
    if (created) ++pending_;
    return calculator;
}

std::int32_t CCalcRegistry::GetRangeParamsId(std::int32_t periodKey, std::int32_t b, std::int32_t c,
                                             std::int32_t d, const CString& symbol) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::int32_t values[5] = {-b, -c, d, 0, 0};
    const std::int32_t id = ParamsOf(values, lastRangeParams_).id;
    SetOf(periodKey, symbol);
    return id;
}

bool CCalcRegistry::FindResult(std::int32_t periodKey, std::int32_t fieldId, double& value, std::int32_t b,
                               std::int32_t c, std::int32_t d, const CString& symbol) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::int32_t id = GetRangeParamsId(periodKey, b, c, d, symbol);
    return lastSet_->FindResult(PairKey(static_cast<std::uint64_t>(fieldId), static_cast<std::uint64_t>(id)),
                                value);
}

void CCalcRegistry::StoreResult(std::int32_t periodKey, std::int32_t fieldId, double value, std::int32_t b,
                                std::int32_t c, std::int32_t d, const CString& symbol) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::int32_t id = GetRangeParamsId(periodKey, b, c, d, symbol);
    lastSet_->StoreResult(PairKey(static_cast<std::uint64_t>(fieldId), static_cast<std::uint64_t>(id)),
                          value);
}

CCalcRefBySymbol* CCalcRegistry::FindSet(std::int32_t periodKey) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (lastSet_ && lastSet_->GetPeriodKey() == periodKey) return lastSet_;
    const auto found = sets_.find(periodKey);
    return found == sets_.end() ? nullptr : found->second.get();
}

CCalcRefBySymbol* CCalcRegistry::ClearSymbolResults(std::int32_t periodKey) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    CCalcRefBySymbol* set = FindSet(periodKey);
    if (set) set->ClearResults();
    return set;
}

CCalcRefBySymbol* CCalcRegistry::FirstPendingSet() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [key, set] : sets_)
        if (set->GetNewCount() > 0) return set.get();
    return nullptr;
}

void CCalcRegistry::RemoveSymbol(std::int32_t periodKey) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto found = sets_.find(periodKey);
    if (found == sets_.end()) return;
    pending_ = std::max(0, pending_ - found->second->GetNewCount());
    sets_.erase(found);
    lastSet_ = nullptr;
}

void CCalcRegistry::Clear() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    sets_.clear();
    params_.clear();
    lastSet_ = nullptr;
    lastParams_ = lastRangeParams_ = nullptr;
    pending_ = 0;
    if (stateStore_) stateStore_->Clear();
}

std::int32_t CCalcRegistry::GetPendingCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return pending_;
}

void CCalcRegistry::SubtractPending(std::int32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    pending_ = std::max(0, pending_ - count);
}

void CCalcRegistry::PurgeStale() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (stateStore_) stateStore_->PurgeStale();
}
